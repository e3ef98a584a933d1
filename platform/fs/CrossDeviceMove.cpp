#include "platform/fs/CrossDeviceMove.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FileCopy.h"
#include "platform/fs/MoveBatch.h"
#include "platform/fs/PathProbe.h"
#include "platform/fs/PlacementFolder.h"
#include "platform/fs/PlacementMemory.h"
#include "platform/fs/PlacingBlame.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/UniqueFd.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

using BytePath::folderOf;
using BytePath::nameOf;

namespace {

FileId placedId(const QByteArray &target)
{
    if (const std::optional<FileId> id = idAt(target))
        return *id;
    throw errnoError(ENOENT, target, PathKind::File,
                     QCoreApplication::translate("PosixFileSystem", "placed file vanished"));
}

// Whether the times of the file, on the volume it is read from, could miss a rewrite made
// after it was read: a volume that keeps whole seconds or coarser (FAT, exFAT, and where
// the change time is only the modification time), and the file changed within that
// step before now.
bool timesMayMissRewrite(int in, const struct stat &status)
{
    struct timespec now;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return true;
    // FAT counts in steps of 2 s.
    const time_t changed = qMax(status.st_mtim.tv_sec, status.st_ctim.tv_sec);
    if (now.tv_sec > changed + 2)
        return false;
    if (status.st_mtim.tv_nsec == 0 && status.st_ctim.tv_nsec == 0)
        return true;
    struct statfs volume;
    return ::fstatfs(in, &volume) != 0 || volume.f_type == MSDOS_SUPER_MAGIC ||
           volume.f_type == EXFAT_SUPER_MAGIC;
}

} // namespace

CrossDeviceMove::CrossDeviceMove(const QByteArray &source, const QByteArray &name,
                                 const SourceName &from, const struct stat &status,
                                 PlacementFolder &placement, PlacementMemory &memory,
                                 MoveBatch &batch, const CopyProgress &progress)
    : m_source(source), m_from(from), m_status(status), m_placement(placement), m_memory(memory),
      m_batch(batch), m_progress(progress), m_folder(placement.path()),
      m_target(BytePath::joined(m_folder, name)), m_action(movingTo(placement.folder())),
      m_copied(status)
{
}

FileId CrossDeviceMove::copyLink(TemporaryName &copy)
{
    writeTemporaryLink(m_source, m_copied, m_placement, copy, m_action);
    struct stat link;
    if (::fstatat(copy.folder(), copy.relativeName().constData(), &link, AT_SYMLINK_NOFOLLOW) != 0)
        throw errnoError(errno, m_target, PathKind::File, m_action);
    return idOf(link);
}

FileId CrossDeviceMove::copyFile(TemporaryName &copy, bool &readBack)
{
    UniqueFd in(retryOnInterrupt([&] {
        return ::openat(m_from.folder, m_from.name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }));
    if (!in.isOpen())
        throw errnoError(errno, m_source, PathKind::File, m_action);
    if (::fstat(in.get(), &m_copied) != 0)
        throw errnoError(errno, m_source, PathKind::File, m_action);
    requirePlaceable(m_copied, m_source);
    readBack = timesMayMissRewrite(in.get(), m_copied);
    const QByteArray &key = m_placement.folder();
    CopyStep step = m_memory.copyStep(m_copied.st_dev, key);
    const FileId id = FileCopy(in.get(), m_copied, m_placement, step, m_action, m_progress)
                          .writeTemporary(m_target, copy, CopyPurpose::Move);
    m_memory.rememberCopyStep(m_copied.st_dev, key, step);
    return id;
}

// Empty when nothing stands there, or when the file system gives no second name (no
// hard links, or links refused): unkept then says a file stands there that cannot be put
// back once replaced.
TemporaryName CrossDeviceMove::backup(bool &unkept)
{
    unkept = false;
    struct stat status;
    if (::lstat(m_target.constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return TemporaryName();
    refuseOnlyAppending(m_placement, m_action);
    const int at = m_placement.descriptor(m_action);
    QByteArray name;
    const int error = createUniqueNameAt(
        at, m_placement.path(),
        [&](int folder, const char *made) {
            return ::linkat(AT_FDCWD, m_target.constData(), folder, made, 0);
        },
        name, TemporaryName::Holds::Replaced);
    if (error == EPERM || error == EMLINK || isNotSupported(error)) {
        unkept = true;
        return TemporaryName();
    }
    if (error != 0)
        throw errnoError(error, m_target, PathKind::File, m_action);
    return TemporaryName(at, name);
}

FileId CrossDeviceMove::run(Standing standing)
{
    const bool replace = standing == Standing::Replaced;
    const QByteArray sourceFolder = folderOf(m_source);
    TemporaryName copy;
    FileId id;
    FileId copyId; // the copy itself, a link as a link
    bool readBack = false;
    // A large file ends the batch before it, which so does not wait for its copy.
    if (!m_batch.hasRoomFor(m_status, sourceFolder)) {
        m_batch.finishFirst();
        // Deleting another name of this file changed its status; a file is read anew below.
        if (S_ISLNK(m_status.st_mode) &&
            ::fstatat(m_from.folder, m_from.name, &m_copied, AT_SYMLINK_NOFOLLOW) != 0)
            throw errnoError(errno, m_source, PathKind::File, m_action);
    }
    if (S_ISLNK(m_copied.st_mode)) {
        copyId = copyLink(copy);
    } else {
        id = copyFile(copy, readBack);
        copyId = id;
    }

    UnfinishedMove move;
    move.source = m_source;
    move.sourceFolder = m_from.folder;
    move.sourceName = m_from.name;
    move.copied = m_copied;
    // The texts name the letter folder as given, never the descriptor's path.
    move.folder = m_placement.folder();
    move.target = BytePath::joined(move.folder, nameOf(m_source));
    move.targetFolder = m_placement.descriptor(m_action);
    move.targetName = nameOf(m_target);
    move.copy = copyId;
    move.readBack = readBack;
    move.action = m_action;
    move.backup = replace ? backup(move.unkept) : TemporaryName();
    // The move may wait for its batch where taking it back stays possible and its names
    // do not depend on a descriptor that goes with this call: the batch holds the letter
    // folder open itself.
    bool waits = m_batch.isBatching() && m_placement.staysPlain() && !move.unkept;
    if (waits) {
        const int held = m_batch.holdFolder(m_folder, move.targetFolder);
        waits = held >= 0;
        if (waits) {
            move.targetFolder = held;
            if (!move.backup.isEmpty()) {
                const QByteArray backupPath = move.backup.path();
                move.backup.release();
                move.backup = TemporaryName(held, backupPath);
            }
        }
    }
    // Nothing that cannot be taken back happens while moves wait.
    if (!waits)
        m_batch.finishFirst();
    placeTemporaryAt(copy, AT_FDCWD, m_target, m_target, replace, m_action);
    if (S_ISLNK(m_status.st_mode))
        id = placedId(m_target);

    // The copy stands in place; now the source must go, or the copy goes again.
    if (waits)
        m_batch.add(std::move(move), sourceFolder);
    else
        MoveBatch::finishAlone(move);
    return id; // the backup of a replaced file goes with it
}
