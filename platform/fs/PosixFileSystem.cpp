#include "platform/fs/PosixFileSystem.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/CrossDeviceMove.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FileContent.h"
#include "platform/fs/FileCopy.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/FsError.h"
#include "platform/fs/MoveBatch.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PathProbe.h"
#include "platform/fs/PlacementFolder.h"
#include "platform/fs/PlacementMemory.h"
#include "platform/fs/PlacementNames.h"
#include "platform/fs/PlacingBlame.h"
#include "platform/fs/PosixMoveSession.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/SameFileError.h"
#include "platform/fs/SharedFolder.h"
#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"
#include "platform/fs/VolumeCaseFolding.h"

#include <QCoreApplication>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using BytePath::folderOf;
using BytePath::nameOf;

namespace {

// What placing into the folder is called in messages: made once per folder, as it is
// needed only for a failure and the run places many files into each folder.
const QString &actionFor(PlacementFolder &placement, Placing placing)
{
    QString &text = placement.actionText(placing);
    if (text.isEmpty())
        text =
            placing == Placing::Move ? movingTo(placement.folder()) : copyingTo(placement.folder());
    return text;
}

// Replacing a file with itself would report a move that did not happen (rename of
// two names of one file does nothing) or drop one of its names.
// A folder standing at target is never replaced either: its name is taken, as for a
// placement that does not replace.
// Returns whether anything stands at target.
bool refuseSameFile(const struct stat &source, int at, const QByteArray &name,
                    const QByteArray &target, const QString &action)
{
    struct stat status;
    if (::fstatat(at, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
        throw errnoError(EEXIST, target, PathKind::File, action);
    if (idOf(status) == idOf(source))
        throw FsError(
            ErrFileAlreadyExists, target,
            QCoreApplication::translate("PosixFileSystem", "cannot replace a file with itself"));
    return true;
}

// A copy is never renamed over the file it is read from, also where a volume ignores
// case and gives the two spellings of one file two inode numbers. (A move asks the
// inode alone: a letter folder that is the source folder is never placed into.)
void refuseCopyOverSource(const struct stat &source, const QByteArray &sourcePath,
                          PlacementFolder &folder, const QByteArray &name, const QByteArray &target,
                          const QString &action)
{
    const int at = folder.descriptor(action);
    refuseSameFile(source, at, name, target, action);
    struct stat status;
    if (::fstatat(at, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_dev == source.st_dev && sameFolder(folderOf(sourcePath), folder.path()))
        throw FsError(
            ErrFileAlreadyExists, target,
            QCoreApplication::translate("PosixFileSystem", "cannot replace a file with itself"));
}

} // namespace

bool PosixFileSystem::folderExists(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) == 0)
        return S_ISDIR(status.st_mode);
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    throw errnoError(errno, path, PathKind::Folder,
                     QCoreApplication::translate("PosixFileSystem", "cannot look for folder"));
}

bool PosixFileSystem::fileExists(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) == 0)
        return !S_ISDIR(status.st_mode);
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    throw errnoError(errno, path, PathKind::File,
                     QCoreApplication::translate("PosixFileSystem", "cannot look for file"));
}

void PosixFileSystem::createFolder(const QByteArray &path)
{
    m_batch.finishFirst();
    if (retryOnInterrupt([&] { return ::mkdir(path.constData(), 0777); }) != 0)
        throw errnoError(errno, path, PathKind::Folder,
                         QCoreApplication::translate("PosixFileSystem", "cannot create folder"));
}

namespace {

// The status of a source about to be moved; only files and links are placed.
struct stat movableStatus(const SourceName &from, const QByteArray &source,
                          const QByteArray &folder)
{
    struct stat status;
    if (::fstatat(from.folder, from.name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno; // before building the text, which may change it
        throw errnoError(error, source, PathKind::File, movingTo(folder));
    }
    requirePlaceable(status, source);
    return status;
}

// The name a file takes in its letter folder (its own, unless it is kept beside another
// file under a numbered one), reached through the folder's descriptor; path names it for
// messages.
TargetName targetIn(PlacementFolder &placement, const QByteArray &name, const QString &action)
{
    QByteArray path = BytePath::joined(placement.folder(), name);
    return {placement.descriptor(action), name, std::move(path)};
}

// Whether anything but a folder stands at target, dangling links included.
bool standsAt(const TargetName &target)
{
    struct stat status;
    if (::fstatat(target.folder, target.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return !S_ISDIR(status.st_mode);
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    throw errnoError(errno, target.path, PathKind::File,
                     QCoreApplication::translate("PosixFileSystem", "cannot look for file"));
}

// The file now at target, following a link (the link itself when dangling).
FileId placedIdAt(const TargetName &target)
{
    struct stat status;
    if (::fstatat(target.folder, target.name.constData(), &status, 0) == 0 ||
        ::fstatat(target.folder, target.name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return idOf(status);
    throw errnoError(errno, target.path, PathKind::File,
                     QCoreApplication::translate("PosixFileSystem", "placed file vanished"));
}

// A rename moves whatever stands under the source's name then, which may no longer be
// what was listed or looked at: a folder, a FIFO, a device or a socket put there meanwhile.
// The look after the rename, through the letter folder's descriptor, tells; anything but
// a regular file or a link goes back under its name, untouched, and the move stops there.
FileId checkedPlacement(const SourceName &from, const TargetName &target, const QByteArray &source,
                        const QString &action)
{
    struct stat placed;
    if (::fstatat(target.folder, target.name.constData(), &placed, AT_SYMLINK_NOFOLLOW) != 0)
        throw errnoError(errno, target.path, PathKind::File,
                         QCoreApplication::translate("PosixFileSystem", "placed file vanished"));
    if (S_ISREG(placed.st_mode))
        return idOf(placed);
    if (S_ISLNK(placed.st_mode))
        return placedIdAt(target);
    if (const int error =
            renameNoReplaceAt(target.folder, target.name.constData(), from.folder, from.name);
        error != 0)
        throw errnoError(error, target.path, PathKind::File, action,
                         QCoreApplication::translate("PosixFileSystem",
                                                     "what came under the name of %1 is no "
                                                     "regular file or link and cannot be put back")
                             .arg(displayName(source)));
    requirePlaceable(placed, source);
    return idOf(placed);
}

// After a rename that reported success: a source name that still stands, where inode
// numbers cannot tell, was a second name of the file it was to replace. Nothing moved.
void refuseUnmovedSource(const SourceName &from, const QByteArray &target)
{
    struct stat status;
    if (::fstatat(from.folder, from.name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        throw SameFileError(target);
}

// Opens the source to copy. In a shared sticky, world-writable folder a link is followed
// only if it belongs to the runner or root, as the kernel's protected links would have
// it: anyone else's link there may lead to what only the runner can read, and the copy
// would hand it out.
UniqueFd openCopySource(const SourceName &from, const QByteArray &source, bool shared,
                        const QString &action)
{
    // Non-blocking, so that a FIFO given as source is refused rather than waited on.
    const auto openSource = [&](int flags) {
        return UniqueFd(retryOnInterrupt([&] {
            return ::openat(from.folder, from.name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
        }));
    };
    if (!shared) {
        UniqueFd in = openSource(0);
        if (!in.isOpen())
            throw errnoError(errno, source, PathKind::File, action);
        return in;
    }
    UniqueFd in = openSource(O_NOFOLLOW);
    if (in.isOpen())
        return in;
    const int error = errno;
    struct stat link;
    if (error != ELOOP || ::fstatat(from.folder, from.name, &link, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(link.st_mode))
        throw errnoError(error, source, PathKind::File, action);
    const FsError refused =
        FsError::ofOperation(ErrPermissionDenied, source, action, linkNotFollowed(), 0);
    if (!mayFollowLink(link))
        throw refused;
    // The link is asked again once it was followed: the one opened through must be that one.
    struct stat target;
    if (::fstatat(from.folder, from.name, &target, 0) != 0)
        throw errnoError(errno, source, PathKind::File, action);
    in = openSource(0);
    if (!in.isOpen())
        throw errnoError(errno, source, PathKind::File, action);
    struct stat opened;
    struct stat now;
    if (::fstat(in.get(), &opened) != 0 || idOf(opened) != idOf(target) ||
        ::fstatat(from.folder, from.name, &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        idOf(now) != idOf(link) || !mayFollowLink(now))
        throw refused;
    return in;
}

// Where inode numbers do not hold, a second name of the source can only be told by
// what shows under both names: more than one name each, the same size and times, and
// the same bytes. A copy over it would put those very bytes back: nothing is placed.
void refuseCopyOverSecondName(int in, const struct stat &status, const QByteArray &target)
{
    const auto sameTime = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (status.st_nlink < 2)
        return;
    UniqueFd standing(retryOnInterrupt([&] {
        return ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }));
    struct stat other;
    if (!standing.isOpen() || ::fstat(standing.get(), &other) != 0 || !S_ISREG(other.st_mode) ||
        other.st_dev != status.st_dev || other.st_nlink < 2 || other.st_size != status.st_size ||
        !sameTime(other.st_mtim, status.st_mtim) || !sameTime(other.st_ctim, status.st_ctim))
        return;
    if (sameContent(in, standing.get()))
        throw SameFileError(target);
}

} // namespace

SourceName PosixFileSystem::sourceName(const QByteArray &source)
{
    const qsizetype slash = source.lastIndexOf('/');
    if (slash < 0)
        return {AT_FDCWD, source.constData()};
    const int folder = m_memory.sourceFolder(slash == 0 ? QByteArrayView("/")
                                                        : QByteArrayView(source).first(slash));
    return folder >= 0 ? SourceName{folder, source.constData() + slash + 1}
                       : SourceName{AT_FDCWD, source.constData()};
}

// The rename of source into folder, or EXDEV without trying where a rename from that
// device into that folder has crossed devices before.
int PosixFileSystem::renameInto(const SourceName &from, const struct stat &status,
                                const TargetName &target, bool replace, const QByteArray &key)
{
    if (m_memory.renameCrosses(status.st_dev, key))
        return EXDEV;
    // A rename that works is done at once: the moves waiting finish first, so that moves
    // end in the order they were made.
    m_batch.finishFirst();
    const int error =
        replace ? (retryOnInterrupt([&] {
                       return ::renameat(from.folder, from.name, target.folder,
                                         target.name.constData());
                   }) == 0
                       ? 0
                       : errno)
                : renameNoReplaceAt(from.folder, from.name, target.folder, target.name.constData());
    if (error == EXDEV)
        m_memory.rememberRenameCrosses(status.st_dev, key);
    return error;
}

// Where a device shows a new inode number at every look (some network and FUSE file
// systems), two names of one file pass for two files, and a rename of one over the other
// does nothing and succeeds. Asked of the source once a run for each device: a second
// look at the name just looked at.
bool PosixFileSystem::inodesHold(const SourceName &from, const struct stat &status)
{
    if (const std::optional<bool> known = m_memory.inodesHold(status.st_dev))
        return *known;
    struct stat again;
    if (::fstatat(from.folder, from.name, &again, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // gone meanwhile: the rename says what became of it
    const bool hold = again.st_dev == status.st_dev && again.st_ino == status.st_ino;
    m_memory.rememberInodesHold(status.st_dev, hold);
    return hold;
}

FileId PosixFileSystem::moveInto(const QByteArray &source, PlacementFolder &placement, bool replace,
                                 const QByteArray &name)
{
    const QByteArray &folder = placement.folder();
    const QString &action = actionFor(placement, Placing::Move);
    const TargetName target = targetIn(placement, name, action);
    const SourceName from = sourceName(source);
    const struct stat status = movableStatus(from, source, folder);
    // Where nothing stands to be replaced, the rename replaces nothing either: should the
    // source's name stand for something else by then, putting it back loses nothing.
    const bool clash =
        replace && refuseSameFile(status, target.folder, target.name, target.path, action);
    const bool askSourceAfter = replace && !inodesHold(from, status);
    int error = renameInto(from, status, target, clash, folder);
    if (error == EEXIST && replace && !clash)
        error = renameInto(from, status, target, true, folder);
    if (error == EXDEV)
        return CrossDeviceMove(source, name, from, status, placement, m_memory, m_batch, m_progress)
            .run(replace ? CrossDeviceMove::Standing::Replaced : CrossDeviceMove::Standing::Kept);
    if (error != 0)
        throw placingError(error, source, folder, target.path, action);
    if (askSourceAfter)
        refuseUnmovedSource(from, target.path);
    return checkedPlacement(from, target, source, action);
}

std::optional<FileId> PosixFileSystem::moveIntoIfAbsent(const QByteArray &source,
                                                        PlacementFolder &placement,
                                                        ListedKind listed)
{
    const QByteArray &folder = placement.folder();
    const QString &action = actionFor(placement, Placing::Move);
    // The rename itself tells whether the name is taken: no separate look that a file
    // appearing in between could outrun.
    const TargetName target = targetIn(placement, nameOf(source), action);
    const SourceName from = sourceName(source);
    // A file the listing saw as regular is moved without a look of its own, unless a
    // rename from its folder's device (a regular file lies on its folder's) into this
    // letter folder has crossed devices; the look after the rename tells what was moved.
    // Any answer but done or a file standing there is asked again the long way, so that
    // each failure reads as it always has.
    const dev_t device = m_memory.sourceDevice();
    if (listed == ListedKind::Regular && from.folder != AT_FDCWD && device != 0 &&
        !m_memory.renameCrosses(device, folder)) {
        // A rename that may succeed cannot wait for the batch, so the batch goes first.
        m_batch.finishFirst();
        const int error =
            renameNoReplaceAt(from.folder, from.name, target.folder, target.name.constData());
        if (error == 0)
            return checkedPlacement(from, target, source, action);
        if (error == EEXIST && standsAt(target))
            return std::nullopt;
        if (error == EXDEV)
            m_memory.rememberRenameCrosses(device, folder);
    }
    const struct stat status = movableStatus(from, source, folder);
    const int error = renameInto(from, status, target, false, folder);
    if (error == EEXIST && standsAt(target))
        return std::nullopt;
    if (error == EXDEV) {
        if (standsAt(target))
            return std::nullopt;
        return CrossDeviceMove(source, nameOf(source), from, status, placement, m_memory, m_batch,
                               m_progress)
            .run(CrossDeviceMove::Standing::Kept);
    }
    if (error != 0)
        throw placingError(error, source, folder, target.path, action);
    return checkedPlacement(from, target, source, action);
}

FileId PosixFileSystem::copyInto(const QByteArray &source, PlacementFolder &placement, bool replace,
                                 const QByteArray &name)
{
    const QByteArray &key = placement.folder();
    const QString &action = actionFor(placement, Placing::Copy);
    const TargetName target = targetIn(placement, name, action);
    const SourceName from = sourceName(source);
    const UniqueFd in =
        openCopySource(from, source, from.folder != AT_FDCWD && m_memory.sourceShared(), action);
    struct stat status;
    if (::fstat(in.get(), &status) != 0)
        throw errnoError(errno, source, PathKind::File, action);
    if (!S_ISREG(status.st_mode))
        throw FsError(ErrPathFileAccess, source,
                      QCoreApplication::translate("PosixFileSystem", "not a regular file"));
    if (replace)
        refuseCopyOverSource(status, source, placement, target.name, target.path, action);
    if (replace && !inodesHold(from, status))
        refuseCopyOverSecondName(in.get(), status, target.path);

    CopyStep step = m_memory.copyStep(status.st_dev, key);
    if (!replace) {
        if (const std::optional<FileId> id =
                FileCopy(in.get(), status, placement, step, action, m_progress)
                    .writeUnnamed(target.name, target.path)) {
            m_memory.rememberCopyStep(status.st_dev, key, step);
            return *id;
        }
    }
    TemporaryName copy;
    const FileId id = FileCopy(in.get(), status, placement, step, action, m_progress)
                          .writeTemporary(target.path, copy,
                                          replace ? CopyPurpose::ReplacingCopy : CopyPurpose::Copy);
    placeTemporaryAt(copy, target.folder, target.name, target.path, replace, action);
    m_memory.rememberCopyStep(status.st_dev, key, step);
    return id;
}

template <typename Action, typename Place>
auto PosixFileSystem::inFolder(const QByteArray &folder, Action action, Place place)
{
    const QByteArray key = BytePath::withSlash(folder);
    if (PlacementFolder *const known = m_memory.knownFolder(key)) {
        if (known->isStillThere()) {
            try {
                return place(*known);
            } catch (const FsError &error) {
                const FsError named = known->named(error);
                m_memory.forgetFolder(key);
                throw named;
            }
        }
        m_memory.forgetFolder(key);
    }
    auto placement = std::make_unique<PlacementFolder>(folder, action());
    folderOpened(key);
    try {
        auto result = place(*placement);
        // Opened once: every later file of the run goes into the folder opened now.
        m_memory.keepFolder(std::move(placement));
        return result;
    } catch (const SameFileError &) {
        throw; // nothing was placed: a skip, not a failure to tell of
    } catch (const FsError &error) {
        throw placement->named(error);
    }
}

FileId PosixFileSystem::moveFile(const QByteArray &source, const QByteArray &folder, bool replace)
{
    return inFolder(
        folder, [&] { return movingTo(folder); },
        [&](PlacementFolder &placement) {
            return moveInto(source, placement, replace, nameOf(source));
        });
}

std::optional<FileId> PosixFileSystem::moveFileIfAbsent(const QByteArray &source,
                                                        const QByteArray &folder, ListedKind listed)
{
    return inFolder(
        folder, [&] { return movingTo(folder); },
        [&](PlacementFolder &placement) { return moveIntoIfAbsent(source, placement, listed); });
}

FileId PosixFileSystem::copyFile(const QByteArray &source, const QByteArray &folder, bool replace)
{
    m_batch.finishFirst();
    return inFolder(
        folder, [&] { return copyingTo(folder); },
        [&](PlacementFolder &placement) {
            return copyInto(source, placement, replace, nameOf(source));
        });
}

std::optional<FileId> PosixFileSystem::placeFileAs(const QByteArray &source,
                                                   const QByteArray &folder, const QByteArray &name,
                                                   bool move)
{
    if (!move)
        m_batch.finishFirst();
    return inFolder(
        folder, [&] { return move ? movingTo(folder) : copyingTo(folder); },
        [&](PlacementFolder &placement) -> std::optional<FileId> {
            try {
                return move ? moveInto(source, placement, false, name)
                            : copyInto(source, placement, false, name);
            } catch (const FsError &error) {
                // Only the placement that replaces nothing said the name is taken: nothing
                // was placed, and the folder stays as this run knows it.
                if (error.systemError() != EEXIST)
                    throw;
                return std::nullopt;
            }
        });
}

std::unique_ptr<MoveSession> PosixFileSystem::startRun(MoveBatching batching, CopyProgress progress)
{
    m_batch.setBatching(batching == MoveBatching::On);
    m_progress = std::move(progress);
    return std::make_unique<PosixMoveSession>(*this, m_batch);
}

void PosixFileSystem::endRun()
{
    // A run that ends with moves unfinished (it was cut short) leaves their files as
    // they were.
    m_batch.takeBack();
    m_batch.setBatching(false);
    (void)m_batch.takeEnded();
    m_progress = {};
    m_memory.clear();
}

void PosixFileSystem::reportProgress(qint64 copied, qint64 total) const
{
    if (m_progress)
        m_progress(copied, total);
}

void PosixFileSystem::deleteFile(const QByteArray &path)
{
    m_batch.finishFirst();
    if (retryOnInterrupt([&] { return ::unlink(path.constData()); }) != 0)
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("PosixFileSystem", "cannot delete file"));
}

std::optional<FileId> PosixFileSystem::fileId(const QByteArray &path)
{
    return idAt(path);
}

std::optional<bool> PosixFileSystem::ignoresCase(const QByteArray &folder, const QByteArray &name)
{
    return namesIgnoreCase(folder, name);
}

CaseFolding PosixFileSystem::caseFolding(const QByteArray &folder)
{
    return volumeCaseFolding(folder);
}

bool PosixFileSystem::isSameFolder(const QByteArray &a, const QByteArray &b)
{
    return sameFolder(a, b);
}
