#include "cli/UndoCommand.h"

#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "platform/fs/VisibleName.h"

#include <QCoreApplication>

// Undo reads the journal the run's core writes; until that is in place this is the one
// place it is called from, and it says so.
int runUndo(const SiftArguments &arguments)
{
    CliOutput::printProblem(visibleName(*arguments.undo) + QStringLiteral(": ") +
                            QCoreApplication::translate("OrdwickSift", "undo is not available"));
    return ExitStatus::Failed;
}
