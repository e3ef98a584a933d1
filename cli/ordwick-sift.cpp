// ordwick-sift: the command-line tool. Reads the arguments, then sifts (or undoes a
// sift) with the same run as the window, writing the log to standard output as it goes.

#include "cli/CliOutput.h"
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/HelpText.h"
#include "cli/SiftCommand.h"
#include "cli/UndoCommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // Read before Qt sees them, and Qt sees none: it would take a folder such as
    // "-qmljsdebugger=..." for its own option and drop it.
    QByteArrayList list;
    for (int i = 1; i < argc; ++i)
        list << QByteArray(argv[i]);
    QString problem;
    const std::optional<SiftArguments> arguments = CommandLine::parse(list, &problem);
    int qtArgumentCount = 1;
    char qtProgramName[] = "ordwick-sift";
    char *qtArguments[] = {qtProgramName, nullptr};
    QCoreApplication application(qtArgumentCount, qtArguments);

    if (!arguments) {
        CliOutput::printProblem(problem);
        CliOutput::write(stderr, HelpText::tryHelp().toUtf8());
        return ExitStatus::BadArguments;
    }
    if (arguments->help || arguments->version) {
        CliOutput::write(stdout,
                         (arguments->help ? HelpText::help() : HelpText::version()).toUtf8());
        return std::fflush(stdout) == 0 ? ExitStatus::Sifted : ExitStatus::Failed;
    }
    return arguments->undo ? runUndo(*arguments) : runSift(*arguments);
}
