#include "sift/SiftRun.h"

#include "platform/AppInfo.h"
#include "platform/fs/CaseFold.h"
#include "platform/fs/CopyProgress.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FsError.h"
#include "platform/fs/VisibleName.h"
#include "sift/SiftLog.h"
#include "sift/SiftObserver.h"
#include "sift/SiftPaths.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <unordered_set>

namespace {

QString noFilesMessage(const QString &maskText)
{
    return QCoreApplication::translate("SiftRun",
                                       "No files match the mask (%1) in selected folder!")
        .arg(maskText);
}

QString failureMessage(int errorNumber)
{
    return QCoreApplication::translate(
               "SiftRun", "Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # "
                          "and a brief description of what you were doing when the error occurred.")
        .arg(QString::number(errorNumber), supportEmail());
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
    // A volume that ignores case may give each spelling of a name its own inode number:
    // there the names placed count too, case-folded, with their letter folder.
    QSet<QByteArray> placedNames;
    const auto placedName = [](const QByteArray &letterFolder, const QByteArray &name) {
        return letterFolder + caseFolded(name);
    };
    const auto remember = [&](const FileId &id, const QByteArray &letterFolder,
                              const QByteArray &name) {
        if (!request.overwrite)
            return;
        placed.insert(id);
        placedNames.insert(placedName(letterFolder, name));
    };

    const auto place = [&](const QByteArray &source, const QByteArray &letterFolder,
                           const QByteArray &name, bool replace) {
        const FileId id = request.move ? m_fileSystem.moveFile(source, letterFolder, replace)
                                       : m_fileSystem.copyFile(source, letterFolder, replace);
        remember(id, letterFolder, name);
        ++(request.move ? tally.moved : tally.copied);
    };
    // Whether a letter folder ignores case, asked once of the folder's own name in the
    // destination, else of a name standing in it.
    QHash<QByteArray, bool> ignoringCase;
    const auto folderIgnoresCase = [&](const SiftPaths &paths, const QByteArray &name) {
        if (const auto known = ignoringCase.constFind(paths.letterFolderPath);
            known != ignoringCase.cend())
            return *known;
        std::optional<bool> answer =
            m_fileSystem.ignoresCase(base, paths.letterFolderPath.mid(base.size()));
        if (!answer)
            answer = m_fileSystem.ignoresCase(paths.letterFolder, name);
        if (answer)
            ignoringCase.insert(paths.letterFolderPath, *answer);
        return answer.value_or(false);
    };
    // Letter folders that are the source folder itself (spelt in another case where the
    // volume ignores it): every file there is its own target.
    QHash<QByteArray, bool> sourceFolders;
    const auto isSourceFolder = [&](const QByteArray &letterFolderPath) {
        auto it = sourceFolders.find(letterFolderPath);
        if (it == sourceFolders.end())
            it = sourceFolders.insert(
                letterFolderPath,
                m_fileSystem.isSameFolder(request.sourceFolder, letterFolderPath));
        return *it;
    };
    // Whether the file standing at target must be left alone even though overwrite is on:
    // it is the source itself (a hard link, or the source folder being that letter
    // folder), or a file this run has placed.
    const auto mustKeep = [&](const QByteArray &source, const SiftPaths &paths,
                              const QByteArray &name, const QByteArray &target) {
        const std::optional<FileId> targetId = m_fileSystem.fileId(target);
        if (!targetId)
            return false;
        if (placed.count(*targetId) > 0 || m_fileSystem.fileId(source) == targetId)
            return true;
        return placedNames.contains(placedName(paths.letterFolder, name)) &&
               folderIgnoresCase(paths, name);
    };

    // Whether a clash leaves the file alone or replaces it, and its log line.
    const auto settleClash = [&](const QByteArray &source, const SiftPaths &paths,
                                 const QByteArray &name, const QByteArray &target) {
        if (request.overwrite && !mustKeep(source, paths, name, target)) {
            place(source, paths.letterFolder, name, true);
            log.logOverwritten(visibleName(source), visibleName(paths.letterFolder));
            ++tally.overwritten;
        } else {
            log.logSkipped(visibleName(source), visibleName(paths.letterFolder));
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
            log.logFolderCreated(visibleName(paths.probe));
            ++tally.foldersCreated;
            place(source, paths.letterFolder, name, false);
            log.logPlaced(visibleName(source), visibleName(paths.letterFolder));
            return;
        }
        knownFolders.insert(paths.letterFolderPath);
        const QByteArray target = paths.letterFolder + name;
        if (isSourceFolder(paths.letterFolderPath)) {
            // Nothing to do, and nothing may be written: the file is its own target.
            log.logSkipped(visibleName(source), visibleName(paths.letterFolder));
            ++tally.skipped;
        } else if (request.move) {
            // The move itself says whether the name is taken: one call fewer per file.
            if (const std::optional<FileId> id =
                    m_fileSystem.moveFileIfAbsent(source, paths.letterFolder)) {
                remember(*id, paths.letterFolder, name);
                ++tally.moved;
                log.logPlaced(visibleName(source), visibleName(paths.letterFolder));
            } else {
                settleClash(source, paths, name, target);
            }
        } else if (!m_fileSystem.fileExists(target)) {
            place(source, paths.letterFolder, name, false);
            log.logPlaced(visibleName(source), visibleName(paths.letterFolder));
        } else {
            settleClash(source, paths, name, target);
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
        result.failure = error;
        return result;
    }

    log.logSummary(tally);
    result.outcome = SiftOutcome::Completed;
    m_observer.runFinished();
    return result;
}
