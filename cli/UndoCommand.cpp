/*
 * Runs Undo on the journal named in the arguments, over the POSIX file system, and prints each
 * line Undo hands to the callback. What it returns becomes one failure line, or a summary and the
 * exit status.
 */
#include "cli/UndoCommand.h"

#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonText.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/Undo.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// A line of undo's own, as text or, with --json, as {"action":"undo","line":"..."}.
void writeLine(const SiftArguments &arguments, const QString &line)
{
    if (arguments.quiet)
        return;
    if (arguments.json)
        CliOutput::write(stdout,
                         "{\"action\":\"undo\",\"line\":" + JsonText::textString(line) + "}\n");
    else
        CliOutput::write(stdout, line.toUtf8() + '\n');
}

} // namespace

int runUndo(const SiftArguments &arguments)
{
    PosixFileSystem fileSystem;
    Undo undo(fileSystem, [&](const QString &line) { writeLine(arguments, line); });
    // main calls runUndo only when arguments.undo is set, which this dereference relies on.
    const UndoResult result = undo.run(*arguments.undo);
    if (result.failure) {
        CliOutput::printFailure(*result.failure);
        return ExitStatus::Failed;
    }
    // Quiet silences the per-file lines in both formats and the text summary, but the JSON summary
    // is still written.
    if (arguments.json)
        CliOutput::write(stdout, QByteArray("{\"action\":\"summary\",\"undone\":") +
                                     QByteArray::number(result.undone) +
                                     ",\"refused\":" + QByteArray::number(result.refused) + "}\n");
    else if (!arguments.quiet)
        writeLine(arguments, QCoreApplication::translate("OrdwickSift", "Undone: %1; refused: %2")
                                 .arg(result.undone)
                                 .arg(result.refused));
    std::fflush(stdout);
    return result.refused == 0 ? ExitStatus::Sifted : ExitStatus::Failed;
}
