#include "platform/fs/MoveBatch.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FileContent.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <QCoreApplication>
#include <QSet>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Whether the source still names the very file that was copied, unchanged: an editor
// that saves a new version renames a new file over the name, or writes into the old one.
bool stillTheCopiedFile(const UnfinishedMove &move)
{
    const struct stat &copied = move.copied;
    struct stat now;
    return ::fstatat(move.sourceFolder, move.sourceName.constData(), &now, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           now.st_dev == copied.st_dev && now.st_ino == copied.st_ino &&
           now.st_size == copied.st_size && now.st_mtim.tv_sec == copied.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == copied.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == copied.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == copied.st_ctim.tv_nsec;
}

bool isGone(const UnfinishedMove &move)
{
    struct stat status;
    return ::fstatat(move.sourceFolder, move.sourceName.constData(), &status,
                     AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == ENOENT;
}

bool isFile(int fd, dev_t device, ino_t inode)
{
    struct stat status;
    return fd >= 0 && ::fstat(fd, &status) == 0 && status.st_dev == device &&
           status.st_ino == inode;
}

// On a volume whose times cannot tell a rewrite in the same second, whether the source
// still holds the bytes the copy holds.
bool stillTheCopiedBytes(const UnfinishedMove &move)
{
    const UniqueFd source(retryOnInterrupt([&] {
        return ::openat(move.sourceFolder, move.sourceName.constData(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }));
    const UniqueFd copy(retryOnInterrupt([&] {
        return ::openat(move.targetFolder, move.targetName.constData(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }));
    return isFile(source.get(), move.copied.st_dev, move.copied.st_ino) &&
           isFile(copy.get(), move.copy.device, move.copy.inode) &&
           sameContent(source.get(), copy.get());
}

// Whether an unlink that failed so is known to have done nothing: refused by the kernel
// before a local file system was asked. A network or FUSE file system answers for
// itself, and may answer with an error for an unlink it did while its entry still shows.
bool refusedUntouched(int error, const UnfinishedMove &move)
{
    if (error != EACCES && error != EPERM && error != EROFS)
        return false;
    struct statfs volume;
    const int got = move.sourceFolder == AT_FDCWD
                        ? ::statfs(move.sourceName.left(move.sourceName.lastIndexOf('/') + 1)
                                       .append('.')
                                       .constData(),
                                   &volume)
                        : ::fstatfs(move.sourceFolder, &volume);
    if (got != 0)
        return false;
    switch (volume.f_type) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

QString mayStandTwice(const QByteArray &path)
{
    return QCoreApplication::translate("PosixFileSystem",
                                       "%1 was left, as it may not be this run's copy: the file "
                                       "may stand in both places")
        .arg(displayName(path));
}

QString keptAs(const QByteArray &folder, const QByteArray &name)
{
    return QCoreApplication::translate("PosixFileSystem", "a file is kept as %1")
        .arg(displayName(BytePath::joined(folder, name)));
}

// Gives the file at name in folder a new random name beside it, so that what stands
// there can no longer be swapped while it is looked at. 0 or the errno.
int setAside(int folder, const QByteArray &name, QByteArray &aside)
{
    const int error = createUniqueName(
        QByteArray(),
        [&](const char *path) {
            return renameNoReplaceAt(folder, name.constData(), folder, path + 1);
        },
        aside, TemporaryName::Holds::Replaced);
    aside.remove(0, 1);
    return error;
}

// The copy goes again, the old file it replaced put back; where none can be, the copy
// stays. Only the run's own copy, in the letter folder held, is ever removed: the name
// is first set aside (so nothing can take its place meanwhile), and what was set aside
// is removed only if it is that copy, else given its name back. Returns what it left
// that the message must tell, or nothing.
QStringList takeBackOne(UnfinishedMove &move)
{
    const int folder = move.targetFolder;
    QStringList left;
    if (move.unkept)
        return {mayStandTwice(move.target)};
    QByteArray aside;
    const int error = setAside(folder, move.targetName, aside);
    const bool ours = error == 0 && move.copy.inode != 0 && [&] {
        struct stat status;
        return ::fstatat(folder, aside.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               status.st_dev == move.copy.device && status.st_ino == move.copy.inode;
    }();
    if (error == 0 && !ours) {
        // Another program's file took the name: it gets it back.
        if (renameNoReplaceAt(folder, aside.constData(), folder, move.targetName.constData()) != 0)
            left << keptAs(move.folder, aside);
    }
    if (!ours && error != ENOENT)
        left << mayStandTwice(move.target);
    if (!move.backup.isEmpty()) {
        // Only into a free name: a file that took it meanwhile stays, and the old one
        // lives on under its backup name.
        const bool nameFree = ours || error == ENOENT;
        if (!nameFree ||
            renameNoReplaceAt(move.backup.folder(), move.backup.relativeName().constData(), folder,
                              move.targetName.constData()) != 0)
            left << keptAs(move.folder, move.backup.relativeName());
        move.backup.release();
    }
    if (ours)
        ::unlinkat(folder, aside.constData(), 0);
    return left;
}

// The error, its message telling what a take-back left.
FsError told(const FsError &error, const QStringList &left)
{
    return left.isEmpty() ? error : error.withNotes(left);
}

// Where the source cannot even be looked at any more (its volume was pulled, its daemon
// ended), that is the failure, not a change of the file; empty otherwise. Its copy stays,
// whole and synced, as the source may be gone; the file it replaced goes, as overwrite
// decided.
std::optional<FsError> sourceOutOfReach(UnfinishedMove &move)
{
    struct stat status;
    if (::fstatat(move.sourceFolder, move.sourceName.constData(), &status, AT_SYMLINK_NOFOLLOW) ==
            0 ||
        errno == ENOENT)
        return std::nullopt;
    const FsError error = errnoError(errno, move.source, PathKind::File, move.action);
    move.backup = TemporaryName();
    return told(error, {QCoreApplication::translate(
                            "PosixFileSystem",
                            "the copy %1 is kept, as the source may be gone: the file may stand "
                            "in both places")
                            .arg(displayName(move.target))});
}

// Deletes the source of a move whose copy and name are on disk. Empty when it is gone;
// otherwise the failure, the move then taken back where its source surely stands whole.
std::optional<FsError> deleteSource(UnfinishedMove &move)
{
    if (!stillTheCopiedFile(move) || (move.readBack && !stillTheCopiedBytes(move))) {
        if (std::optional<FsError> unreachable = sourceOutOfReach(move))
            return unreachable;
        // Another program saved the name anew meanwhile: deleting it would delete a
        // version that was never copied. The copy and the new version both stay.
        return FsError::ofOperation(
            ErrPermissionDenied, move.source, move.action,
            QCoreApplication::translate("PosixFileSystem",
                                        "the file changed while it was being moved; the copy "
                                        "and the new version are both kept"),
            0);
    }
    if (retryOnInterrupt(
            [&] { return ::unlinkat(move.sourceFolder, move.sourceName.constData(), 0); }) != 0) {
        const int error = errno;
        // A network or FUSE file system may answer with an error for an unlink that
        // happened: then the copy is the only one left.
        if (isGone(move))
            return std::nullopt;
        // The copy goes only where the unlink surely did nothing; a look at a source that
        // is gone may still show it, from the kernel's cache of the file system's names.
        if (refusedUntouched(error, move) && stillTheCopiedFile(move))
            return told(errnoError(error, move.source, PathKind::File, move.action),
                        takeBackOne(move));
        move.backup = TemporaryName(); // the replaced file goes, as overwrite decided
        return told(errnoError(error, move.source, PathKind::File, move.action),
                    {QCoreApplication::translate(
                         "PosixFileSystem",
                         "the copy %1 is kept, as the source may be gone: the file may stand "
                         "in both places")
                         .arg(displayName(move.target))});
    }
    return std::nullopt;
}

// fsync of the letter folder held open, where the copies were named.
int syncFolderAt(int folder)
{
    const UniqueFd fd(retryOnInterrupt(
        [&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!fd.isOpen())
        return errno;
    // Some file systems cannot sync a folder; their names are as safe as they get.
    return ::fsync(fd.get()) == 0 || errno == EINVAL ? 0 : errno;
}

// Finishes the moves in order: every letter folder synced once, then the sources deleted.
// The moves from the one that failed on are taken back, that one as a single move's
// failure leaves it.
FinishedMoves finishMoves(std::vector<UnfinishedMove> &moves)
{
    std::optional<FsError> failure;
    std::size_t failed = moves.size();
    std::size_t takenBackFrom = moves.size();
    QSet<QByteArray> synced;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const UnfinishedMove &move = moves[i];
        if (synced.contains(move.folder))
            continue;
        if (const int error = syncFolderAt(move.targetFolder); error != 0) {
            // The folders of the moves before it are synced: those finish.
            failure = errnoError(error, move.source, PathKind::File, move.action);
            failed = takenBackFrom = i;
            break;
        }
        synced.insert(move.folder);
    }
    for (std::size_t i = 0; i < failed; ++i) {
        if (std::optional<FsError> error = deleteSource(moves[i])) {
            failure = std::move(error);
            failed = i;
            takenBackFrom = i + 1;
            break;
        }
        moves[i].backup = TemporaryName(); // the replaced file goes with its backup name
    }
    QStringList left;
    for (std::size_t i = moves.size(); i-- > takenBackFrom;)
        left += takeBackOne(moves[i]);
    if (failure)
        failure = told(*failure, left);
    moves.clear();
    return {qsizetype(failed), std::move(failure), std::move(left)};
}

} // namespace

MoveBatch::~MoveBatch()
{
    for (std::size_t i = m_moves.size(); i-- > 0;)
        takeBackOne(m_moves[i]);
}

bool MoveBatch::hasRoomFor(const struct stat &file, const QByteArray &sourceFolder) const
{
    if (m_moves.empty())
        return true;
    const qint64 bytes = S_ISREG(file.st_mode) ? qint64(file.st_size) : 0;
    if (m_moves.size() >= maxMoves || bytes >= largeFile || m_bytes + bytes > maxBytes ||
        sourceFolder != m_sourcePath)
        return false;
    // Deleting one name of a file changes its status, which the check before deleting
    // another of its names would read as a new version saved: names of one file go in
    // batches of their own.
    return file.st_nlink < 2 ||
           std::none_of(m_moves.cbegin(), m_moves.cend(), [&](const auto &move) {
               return move.copied.st_ino == file.st_ino && move.copied.st_dev == file.st_dev;
           });
}

bool MoveBatch::isDue() const
{
    return !m_moves.empty() && (m_moves.size() >= maxMoves || m_bytes >= maxBytes ||
                                qint64(m_moves.back().copied.st_size) >= largeFile ||
                                std::chrono::steady_clock::now() - m_started >= maxWait);
}

void MoveBatch::add(UnfinishedMove move, const QByteArray &sourceFolder)
{
    if (m_moves.empty()) {
        m_started = std::chrono::steady_clock::now();
        m_bytes = 0;
        m_sourcePath = sourceFolder;
        m_sourceFolder.reset(
            move.sourceFolder == AT_FDCWD ? -1 : ::fcntl(move.sourceFolder, F_DUPFD_CLOEXEC, 3));
    }
    if (m_sourceFolder.isOpen()) {
        move.sourceFolder = m_sourceFolder.get();
    } else {
        move.sourceFolder = AT_FDCWD;
        move.sourceName = move.source;
    }
    m_bytes += qMax<qint64>(move.copied.st_size, 0);
    m_moves.push_back(std::move(move));
}

FinishedMoves MoveBatch::finish()
{
    if (m_moves.empty())
        return {};
    FinishedMoves finished = finishMoves(m_moves);
    m_sourceFolder.reset();
    m_folders.clear();
    return finished;
}

void MoveBatch::finishFirst()
{
    if (m_moves.empty())
        return;
    m_ended.push_back(finish());
    if (m_ended.back().failure)
        throw *m_ended.back().failure;
}

QStringList MoveBatch::takeBack()
{
    QStringList left;
    for (std::size_t i = m_moves.size(); i-- > 0;)
        left += takeBackOne(m_moves[i]);
    m_moves.clear();
    m_sourceFolder.reset();
    m_folders.clear();
    return left;
}

int MoveBatch::holdFolder(const QByteArray &folder, int descriptor)
{
    for (const auto &[path, held] : m_folders) {
        if (path == folder)
            return held.get();
    }
    UniqueFd held(::fcntl(descriptor, F_DUPFD_CLOEXEC, 3));
    if (!held.isOpen())
        return -1;
    m_folders.emplace_back(folder, std::move(held));
    return m_folders.back().second.get();
}

void MoveBatch::finishAlone(UnfinishedMove &move)
{
    std::vector<UnfinishedMove> alone;
    alone.push_back(std::move(move));
    if (FinishedMoves finished = finishMoves(alone); finished.failure)
        throw *finished.failure;
}
