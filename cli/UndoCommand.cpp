#include "UndoCommand.h"

#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/VisibleName.h"
#include "sift/Undo.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void writeLine(FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

int runUndoCommand(const QByteArray &journalPath)
{
    PosixFileSystem fileSystem;
    Undo undo(fileSystem, [](const QString &line) { writeLine(stdout, line); });
    const UndoResult result = undo.run(journalPath);
    if (result.failure) {
        writeLine(stderr, QStringLiteral("ordwick-sift: %1: %2")
                              .arg(visibleName(result.failure->path()),
                                   visibleText(result.failure->reason())));
        return 1;
    }
    writeLine(stdout, QCoreApplication::translate("OrdwickSift", "Undone: %1; refused: %2")
                          .arg(result.undone)
                          .arg(result.refused));
    std::fflush(stdout);
    return result.refused == 0 ? 0 : 1;
}
