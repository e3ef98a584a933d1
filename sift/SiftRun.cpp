#include "sift/SiftRun.h"

#include "platform/AppInfo.h"
#include "platform/fs/CopyProgress.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "sift/SiftLog.h"
#include "sift/SiftObserver.h"
#include "sift/SiftPaths.h"

#include <QSet>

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

SiftResult SiftRun::run(const SiftRequest &request)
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
    // name can meet one of them, and the run must not replace its own work. Only an
    // overwrite can replace anything, so only then are they kept.
    std::unordered_set<FileId> placed;
    const auto remember = [&](const FileId &id) {
        if (request.overwrite)
            placed.insert(id);
    };

    const auto place = [&](const QByteArray &source, const QByteArray &letterFolder, bool replace) {
        const FileId id = request.move ? m_fileSystem.moveFile(source, letterFolder, replace)
                                       : m_fileSystem.copyFile(source, letterFolder, replace);
        remember(id);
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

    // Whether a clash leaves the file alone or replaces it, and its log line.
    const auto settleClash = [&](const QByteArray &source, const SiftPaths &paths,
                                 const QByteArray &target) {
        if (request.overwrite && !mustKeep(source, target)) {
            place(source, paths.letterFolder, true);
            log.logOverwritten(displayName(source), displayName(paths.letterFolder));
            ++tally.overwritten;
        } else {
            log.logSkipped(displayName(source), displayName(paths.letterFolder));
            ++tally.skipped;
        }
    };
    // Letter folders this run has seen standing. They are not asked for again: should
    // one vanish meanwhile, placing into it fails and the file is sifted once more
    // with the folder looked for.
    QSet<QByteArray> knownFolders;
    bool trustedKnownFolder = false;
    const auto siftOne = [&](const QByteArray &name, bool trustKnownFolders) {
        const QByteArray source = SiftPaths::joinPath(request.sourceFolder, name);
        const SiftPaths paths = SiftPaths::forName(base, name);
        const bool known = trustKnownFolders && knownFolders.contains(paths.letterFolderPath);
        trustedKnownFolder = known;
        if (!known && !m_fileSystem.folderExists(paths.letterFolderPath)) {
            m_fileSystem.createFolder(paths.letterFolderPath);
            knownFolders.insert(paths.letterFolderPath);
            log.logFolderCreated(displayName(paths.probe));
            ++tally.foldersCreated;
            place(source, paths.letterFolder, false);
            log.logPlaced(displayName(source), displayName(paths.letterFolder));
            return;
        }
        knownFolders.insert(paths.letterFolderPath);
        const QByteArray target = paths.letterFolder + name;
        if (request.move) {
            // The move itself says whether the name is taken: one call fewer per file.
            if (const std::optional<FileId> id =
                    m_fileSystem.moveFileIfAbsent(source, paths.letterFolder)) {
                remember(*id);
                ++tally.moved;
                log.logPlaced(displayName(source), displayName(paths.letterFolder));
            } else {
                settleClash(source, paths, target);
            }
        } else if (!m_fileSystem.fileExists(target)) {
            place(source, paths.letterFolder, false);
            log.logPlaced(displayName(source), displayName(paths.letterFolder));
        } else {
            settleClash(source, paths, target);
        }
    };

    const CopyProgress copyProgress(
        [this](qint64 copied, qint64 total) { m_observer.fileProgress(copied, total); });
    try {
        log.logRunStart();
        for (qsizetype i = 0; i < fileCount; ++i) {
            m_observer.fileStarting(i);
            const QByteArray &name = request.names[i];
            try {
                siftOne(name, true);
            } catch (const FsError &error) {
                if (!trustedKnownFolder || error.number() != ErrPathNotFound)
                    throw;
                siftOne(name, false);
            }
            log.logCaretToEnd();
        }
    } catch (const FsError &error) {
        m_observer.showMessage(failureMessage(error.number()));
        result.outcome = SiftOutcome::Failed;
        return result;
    }

    log.logSummary(tally);
    result.outcome = SiftOutcome::Completed;
    m_observer.runFinished();
    return result;
}
