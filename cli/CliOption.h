#pragma once

#include <span>

// Every option of ordwick-sift, once: the parser, --help and the shell completions are
// all made from this table, so none of them can name an option the others do not know.
struct CliOption
{
    enum Id
    {
        From,
        To,
        Copy,
        Overwrite,
        OnConflict,
        Mask,
        Log,
        DryRun,
        Quiet,
        Json,
        Progress,
        SkipIdentical,
        RemoveIdentical,
        Journal,
        Undo,
        Backup,
        Help,
        Version,
        Count
    };
    // What completions offer for an option's value.
    enum Value
    {
        NoValue,
        FolderValue,
        FileValue,
        TextValue,
        ChoiceValue
    };

    Id id;
    char shortName;       // 0: none
    const char *longName; // without the "--"
    Value value;
    const char *valueName; // shown in --help: "MASK", "FILE"
    const char *choices;   // ChoiceValue only: the words, separated by spaces
    const char *help;      // one sentence, not wrapped

    // The table, in the order --help lists it.
    static std::span<const CliOption> all();
    static const CliOption &of(Id id);
};
