/*
 * Holds the one table of options and two ways to read it: the whole as a span, or a single row
 * looked up by id. Rows are plain data, built from string literals, so nothing has to be allocated
 * or freed. The parser looks for names in the span, help text and completions follow its order,
 * and code that knows just an id asks for its row.
 */
#include "cli/CliOption.h"

#include <array>

namespace {

// Rows stand in the order people read them, not in the order of Id: From is 0, yet row 0 is Copy.
// The array's size is Count, so a row too many does not compile, but a forgotten one does and
// leaves a zeroed row at the end, with id From and a null longName. Add the enum value and its row
// together.
const std::array<CliOption, CliOption::Count> table{{
    {CliOption::Copy, 'c', "copy", CliOption::NoValue, nullptr, nullptr,
     "copy the files instead of moving them"},
    {CliOption::Overwrite, 'o', "overwrite", CliOption::NoValue, nullptr, nullptr,
     "replace a file of the same name in the letter folder (the same as "
     "--on-conflict=overwrite)"},
    {CliOption::OnConflict, 0, "on-conflict", CliOption::ChoiceValue, "WHAT",
     "skip overwrite rename",
     "what to do where the name is taken in the letter folder: skip the file (the default), "
     "overwrite the one there, or rename the newcomer to 'name (1).ext', 'name (2).ext', ..."},
    {CliOption::SkipIdentical, 0, "skip-identical", CliOption::NoValue, nullptr, nullptr,
     "skip the newcomer as identical where its name is taken by a file with the same bytes"},
    {CliOption::RemoveIdentical, 0, "remove-identical", CliOption::NoValue, nullptr, nullptr,
     "delete a source found identical, in a move with --skip-identical"},
    {CliOption::Backup, 0, "backup", CliOption::NoValue, nullptr, nullptr,
     "an overwrite keeps the old file beside it as NAME.~1~, NAME.~2~, ..."},
    {CliOption::Mask, 'm', "mask", CliOption::TextValue, "MASK", nullptr,
     "take only the files matching MASK: * and ? as wildcards, several masks separated by ; "
     "(default *.*, every file)"},
    {CliOption::DryRun, 'n', "dry-run", CliOption::NoValue, nullptr, nullptr,
     "preview what the run would do, changing nothing on disk"},
    {CliOption::Log, 'l', "log", CliOption::FileValue, "FILE", nullptr,
     "continue the log in FILE and save it back there in one step"},
    {CliOption::Journal, 0, "journal", CliOption::FileValue, "FILE", nullptr,
     "record every change in FILE as it is made, for --undo"},
    {CliOption::Undo, 0, "undo", CliOption::FileValue, "FILE", nullptr,
     "undo the run that FILE is the journal of"},
    {CliOption::Quiet, 'q', "quiet", CliOption::NoValue, nullptr, nullptr,
     "print no log lines; failures still go to standard error"},
    {CliOption::Json, 0, "json", CliOption::NoValue, nullptr, nullptr,
     "print one JSON object per line instead of the log lines"},
    {CliOption::Progress, 0, "progress", CliOption::NoValue, nullptr, nullptr,
     "show how far the run has come on standard error, when it is a terminal"},
    {CliOption::From, 0, "from", CliOption::FolderValue, "SRC", nullptr,
     "the folder whose files are sifted, instead of the first operand"},
    {CliOption::To, 0, "to", CliOption::FolderValue, "DEST", nullptr,
     "the folder that receives the letter folders, instead of the second operand"},
    {CliOption::Help, 'h', "help", CliOption::NoValue, nullptr, nullptr,
     "display this help and exit"},
    {CliOption::Version, 'V', "version", CliOption::NoValue, nullptr, nullptr,
     "output version information and exit"},
}};

} // namespace

std::span<const CliOption> CliOption::all()
{
    // The table is static, so the span and pointers to its rows stay valid for the whole run.
    return table;
}

const CliOption &CliOption::of(Id id)
{
    // Searches by id because an id is not a row number here.
    for (const CliOption &option : table) {
        if (option.id == id)
            return option;
    }
    return table.front(); // every id is in the table
}
