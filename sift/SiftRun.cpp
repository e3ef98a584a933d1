#include "sift/SiftRun.h"

#include "platform/AppInfo.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "sift/SiftLog.h"
#include "sift/SiftObserver.h"
#include "sift/SiftPaths.h"

#include <unordered_set>

namespace {

QString noFilesMessage(const QString &maskText)
{
    return QStringLiteral("No files match the mask (") + maskText +
           QStringLiteral(") in selected folder!");
}

QString failureMessage(int errorNumber)
{
    return QStringLiteral("Error ") + QString::number(errorNumber) +
           QStringLiteral(".  Please help me fix bugs.  E-mail me at ") + supportEmail() +
           QStringLiteral(" with the error # and a brief description of what you were doing "
                          "when the error occurred.");
}

} // namespace

SiftRun::SiftRun(FileSystem &fileSystem, LogTarget &log, SiftObserver &observer)
    : m_fileSystem(fileSystem), m_log(log), m_observer(observer)
{
}

SiftResult SiftRun::SiftFiles(const SiftRequest &request)
{
    SiftResult result;
    const qsizetype fileCount = request.names.size();
    if (fileCount <= 0) {
        m_observer.showMessage(noFilesMessage(request.maskText));
        return result;
    }
    m_observer.runStarted(fileCount);

    SiftLog log(m_log);
    SiftTally &tally = result.tally;
    const QByteArray base = SiftPaths::destinationBase(request.destinationFolder);
    // Every file this run placed: where the destination ignores letter case, a later
    // name can meet one of them, and the run must not replace its own work.
    std::unordered_set<FileId> placed;

    const auto place = [&](const QByteArray &source, const QByteArray &letterFolder, bool replace) {
        const FileId id = request.move ? m_fileSystem.moveFile(source, letterFolder, replace)
                                       : m_fileSystem.copyFile(source, letterFolder, replace);
        placed.insert(id);
        ++(request.move ? tally.moved : tally.copied);
    };
    // Whether the file standing at target must be left alone even though overwrite is on:
    // it is the source itself (a hard link, or the source folder being that letter
    // folder), or a file this run has placed.
    const auto mustKeep = [&](const QByteArray &source, const QByteArray &target) {
        const std::optional<FileId> targetId = m_fileSystem.fileId(target);
        if (!targetId)
            return false;
        return placed.count(*targetId) > 0 || m_fileSystem.fileId(source) == targetId;
    };

    try {
        log.LogRunStart();
        for (qsizetype i = 0; i < fileCount; ++i) {
            m_observer.fileStarting(i);
            const QByteArray &name = request.names[i];
            const QByteArray source = SiftPaths::joinPath(request.sourceFolder, name);
            const SiftPaths paths = SiftPaths::forName(base, name);
            if (!m_fileSystem.folderExists(paths.letterFolderPath)) {
                m_fileSystem.createFolder(paths.letterFolderPath);
                log.LogFolderCreated(displayName(paths.probe));
                ++tally.foldersCreated;
                place(source, paths.letterFolder, false);
                log.LogPlaced(displayName(source), displayName(paths.letterFolder));
            } else {
                const QByteArray target = paths.letterFolder + name;
                if (!m_fileSystem.fileExists(target)) {
                    place(source, paths.letterFolder, false);
                    log.LogPlaced(displayName(source), displayName(paths.letterFolder));
                } else if (request.overwrite && !mustKeep(source, target)) {
                    place(source, paths.letterFolder, true);
                    log.LogOverwritten(displayName(source), displayName(paths.letterFolder));
                    ++tally.overwritten;
                } else {
                    log.LogSkipped(displayName(source), displayName(paths.letterFolder));
                    ++tally.skipped;
                }
            }
            log.LogCaretToEnd();
        }
    } catch (const FsError &error) {
        m_observer.showMessage(failureMessage(error.number()));
        result.outcome = SiftOutcome::Failed;
        return result;
    }

    log.LogSummary(tally);
    result.outcome = SiftOutcome::Completed;
    m_observer.runFinished();
    return result;
}
