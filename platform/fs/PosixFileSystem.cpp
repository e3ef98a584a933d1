#include "platform/fs/PosixFileSystem.h"

#include "platform/fs/CaseFold.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FileContent.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/FsError.h"
#include "platform/fs/MoveBatch.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PlacementFolder.h"
#include "platform/fs/PlacementMemory.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/SameFileError.h"
#include "platform/fs/SharedFolder.h"
#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"
#include "platform/fs/VolumeCaseFolding.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include <atomic>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

FileId idOf(const struct stat &status)
{
    return FileId{status.st_dev, status.st_ino};
}

QByteArray withSlash(const QByteArray &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

QByteArray targetPath(const QByteArray &source, const QByteArray &folder)
{
    const QByteArrayView name = QByteArrayView(source).sliced(source.lastIndexOf('/') + 1);
    QByteArray target;
    target.reserve(folder.size() + 1 + name.size());
    target.append(folder);
    if (!folder.endsWith('/'))
        target.append('/');
    return target.append(name);
}

QString movingTo(const QByteArray &folder)
{
    return QCoreApplication::translate("PosixFileSystem", "cannot move to %1")
        .arg(displayName(folder));
}

QString copyingTo(const QByteArray &folder)
{
    return QCoreApplication::translate("PosixFileSystem", "cannot copy to %1")
        .arg(displayName(folder));
}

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

bool isFolder(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A volume that cannot hold a name (exFAT and ":", for one) may answer "no such file"
// for a folder and a source that are both there. Said so, with the number the kernel's
// own FAT drivers give (EINVAL), rather than as a missing file.
FsError refusedName(const QByteArray &target, const QString &action)
{
    return errnoError(
        EINVAL, target, PathKind::File,
        QCoreApplication::translate("PosixFileSystem", "%1: the volume does not accept this name")
            .arg(action));
}

// A failed rename or link of source to target, blamed on what it concerns.
FsError placingError(int error, const QByteArray &source, const QByteArray &folder,
                     const QByteArray &target, const QString &action)
{
    struct stat status;
    if (error == EEXIST)
        return errnoError(error, target, PathKind::File, action);
    if (error == ENOENT && ::lstat(source.constData(), &status) != 0)
        return errnoError(error, source, PathKind::File, action);
    if (error == ENOENT && isFolder(folder))
        return refusedName(target, action);
    if (error == ENOENT || error == ENOTDIR)
        return errnoError(error, folder, PathKind::Folder, action);
    return errnoError(error, source, PathKind::File, action);
}

void requirePlaceable(const struct stat &status, const QByteArray &path)
{
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        throw FsError(ErrPathFileAccess, path,
                      QCoreApplication::translate("PosixFileSystem",
                                                  "not a regular file or a symbolic link"));
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return withSlash(folder) + name;
}

// Whether folder, where name stands, finds it under another case: both spellings
// answer, yet the folder does not list both.
std::optional<bool> namesIgnoreCase(const QByteArray &folder, const QByteArray &name)
{
    const QByteArray other = otherCase(name);
    struct stat status;
    if (other == name || ::lstat(joined(folder, name).constData(), &status) != 0)
        return std::nullopt;
    if (::lstat(joined(folder, other).constData(), &status) != 0)
        return false;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    int listed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName == name || entryName == other)
            ++listed;
    }
    ::closedir(dir);
    return listed < 2;
}

// Two resolved folder paths of one folder: the same inode, or, part by part, names
// equal ignoring case in folders that ignore it (whose inode numbers differ by spelling).
bool sameResolvedFolder(const QByteArray &a, const QByteArray &b)
{
    struct stat statusA;
    struct stat statusB;
    if (::stat(a.constData(), &statusA) != 0 || ::stat(b.constData(), &statusB) != 0 ||
        !S_ISDIR(statusA.st_mode) || !S_ISDIR(statusB.st_mode))
        return false;
    if (idOf(statusA) == idOf(statusB))
        return true;
    if (a == "/" || b == "/")
        return false;
    const QByteArray nameA = nameOf(a);
    const QByteArray nameB = nameOf(b);
    if (caseFolded(nameA) != caseFolded(nameB))
        return false;
    if (nameA != nameB && namesIgnoreCase(folderOf(a), nameA) != true)
        return false;
    return sameResolvedFolder(folderOf(a), folderOf(b));
}

QByteArray resolvedPath(const QByteArray &path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.constData(), buffer) ? QByteArray(buffer) : QByteArray();
}

bool sameFolder(const QByteArray &a, const QByteArray &b)
{
    const QByteArray resolvedA = resolvedPath(a);
    const QByteArray resolvedB = resolvedPath(b);
    return !resolvedA.isEmpty() && !resolvedB.isEmpty() && sameResolvedFolder(resolvedA, resolvedB);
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

// Puts a finished temporary file under target's name: never over an existing file
// unless replace says so.
// The name is relative to the folder descriptor at (or a path, with AT_FDCWD); target
// names it for messages.
void placeTemporaryAt(TemporaryName &temporary, int at, const QByteArray &name,
                      const QByteArray &target, bool replace, const QString &action)
{
    const QByteArray from = temporary.relativeName();
    const int error =
        replace
            ? (retryOnInterrupt([&] {
                   return ::renameat(temporary.folder(), from.constData(), at, name.constData());
               }) == 0
                   ? 0
                   : errno)
            : renameNoReplaceAt(temporary.folder(), from.constData(), at, name.constData());
    if (error == ENOENT && isFolder(folderOf(target)))
        throw refusedName(target, action);
    if (error != 0)
        throw errnoError(error, target, PathKind::File, action);
    temporary.release();
}

void placeTemporary(TemporaryName &temporary, const QByteArray &target, bool replace,
                    const QString &action)
{
    placeTemporaryAt(temporary, AT_FDCWD, target, target, replace, action);
}

// Gives the new file out the extended attributes of in (ACLs among them), where both
// file systems have them and the runner may set them.
int copyAttributes(int in, int out)
{
    QByteArray names(4096, Qt::Uninitialized);
    ssize_t length;
    while ((length = ::flistxattr(in, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (length < 0)
        return isNotSupported(errno) ? 0 : errno;
    for (const QByteArray &name : names.left(length).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(4096, Qt::Uninitialized);
        ssize_t size;
        while ((size = ::fgetxattr(in, name.constData(), value.data(), value.size())) < 0 &&
               errno == ERANGE)
            value.resize(value.size() * 4);
        if (size < 0)
            continue; // gone meanwhile, or not ours to read
        if (::fsetxattr(out, name.constData(), value.constData(), size_t(size), 0) != 0 &&
            errno != EPERM && errno != EACCES && !isNotSupported(errno))
            return errno;
    }
    return 0;
}

// Fills the new file out with the bytes of in, then gives it the source's mode and times.
// A move keeps owner and group where the runner may give them (as root), else the group
// where the runner belongs to it, and the extended attributes. Returns 0 or the errno of
// what failed, and the copy's status in written.
int fillCopy(int in, int out, const struct stat &source, bool move, struct stat &written,
             CopyStep &step)
{
    // A copy stops at the size fstat gave. A move reads on to the very end, whatever size
    // the file system claims, as the source is deleted afterwards.
    if (const int error = copyBytesUpTo(in, out, source.st_size, step, move, move,
                                        qint64(source.st_blocks) * 512);
        error != 0)
        return error;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (::futimens(out, times) != 0 || ::fstat(out, &written) != 0)
        return errno;
    if (move) {
        // A change of owner drops file capabilities, so the attributes come after it.
        if (written.st_uid != source.st_uid || written.st_gid != source.st_gid) {
            if (::fchown(out, source.st_uid, source.st_gid) != 0)
                (void)!::fchown(out, uid_t(-1), source.st_gid); // the group at least, where it may
            if (::fstat(out, &written) != 0)
                return errno;
        }
        if (const int error = copyAttributes(in, out); error != 0)
            return error;
    }
    // Created with the source's mode, the copy differs only where the umask took bits.
    // Set-id bits stay only with the owner and group they were given by: a copy that
    // belongs to the runner must not run with the runner's rights.
    mode_t mode = source.st_mode & 07777;
    if (written.st_uid != source.st_uid || written.st_gid != source.st_gid)
        mode &= ~mode_t(S_ISUID | S_ISGID);
    // FAT and exFAT refuse modes they cannot show (EPERM); the bytes matter, not the bits.
    if ((written.st_mode & 07777) != mode && ::fchmod(out, mode) != 0 && errno != EPERM &&
        !isNotSupported(errno))
        return errno;
    return 0;
}

// A letter folder that takes only new names (chattr +a) keeps for good any name put into
// it: a temporary copy, link or kept old file there could never be renamed or removed
// again. Nothing is written that way; a plain rename or an unnamed file linked in place
// leaves no such name and may go on.
void refuseOnlyAppending(PlacementFolder &folder, const QString &action)
{
    if (folder.onlyAppends(action))
        throw FsError(ErrPermissionDenied, folder.path(),
                      QCoreApplication::translate("PosixFileSystem",
                                                  "%1: the folder only takes new names "
                                                  "(append-only), and a temporary file put "
                                                  "there could never be removed")
                          .arg(action));
}

// Copies the open regular file in to a new temporary file in folder. Returns the copy's
// id. A durable copy is synced to disk: it is about to stand for a source that will be
// deleted or a file that it replaces. A plain copy loses nothing in a crash, and syncing
// each one would cost a journal commit per file. move says the copy is a move's (see
// fillCopy).
FileId writeTemporaryCopy(int in, const struct stat &source, PlacementFolder &folder,
                          const QByteArray &target, TemporaryName &temporary, bool durable,
                          bool move, CopyStep &step, const QString &action)
{
    refuseOnlyAppending(folder, action);
    // Names in the folder are reached through it, as the folder's path with one of
    // them added may be too long for a path.
    const int at = folder.descriptor(action);
    UniqueFd out;
    QByteArray name;
    int error = createUniqueName(
        folder.path(),
        [&](const char *path) {
            out.reset(retryOnInterrupt([&] {
                return ::openat(at, nameOf(path).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                source.st_mode & 0777);
            }));
            return out.isOpen() ? 0 : errno;
        },
        name);
    if (error != 0)
        throw errnoError(error, folder.path(), PathKind::Folder, action);
    temporary = TemporaryName(at, name);

    struct stat written;
    error = fillCopy(in, out.get(), source, move, written, step);
    if (error == 0 && durable && retryOnInterrupt([&] { return ::fsync(out.get()); }) != 0)
        error = errno;
    if (error == 0)
        error = out.close();
    if (error != 0)
        throw errnoError(error, target, PathKind::File, action);
    return idOf(written);
}

// Gives the unnamed file open as fd the name target. Linking the descriptor itself spares
// the walk through /proc, but needs the right to find files by descriptor (as root has);
// without it the kernel answers "no such file", and the /proc name serves from then on.
int linkUnnamed(int fd, int at, const QByteArray &name)
{
    static std::atomic<bool> byDescriptor = true;
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (retryOnInterrupt(
                [&] { return ::linkat(fd, "", at, name.constData(), AT_EMPTY_PATH); }) == 0)
            return 0;
        if (errno != ENOENT)
            return -1;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const int result = retryOnInterrupt([&] {
        return ::linkat(AT_FDCWD, self.constData(), at, name.constData(), AT_SYMLINK_FOLLOW);
    });
    if (result == 0)
        byDescriptor.store(false, std::memory_order_relaxed);
    return result;
}

// Copies the open regular file in to an unnamed file in folder and links that in as
// target: no half-written copy ever stands under any name, not even after a crash, and
// the link never replaces anything. Empty where the file system has no unnamed files
// (or /proc is missing); nothing is left behind then.
std::optional<FileId> copyUnnamed(int in, const struct stat &source, PlacementFolder &placement,
                                  const QByteArray &name, const QByteArray &target, CopyStep &step,
                                  const QString &action)
{
    const QByteArray &folder = placement.folder();
    const int at = placement.descriptor(action);
    UniqueFd out(retryOnInterrupt([&] {
        return ::openat(at, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, source.st_mode & 0777);
    }));
    if (!out.isOpen()) {
        if (isNotSupported(errno) || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        throw errnoError(errno, folder, PathKind::Folder, action);
    }
    struct stat written;
    int error = fillCopy(in, out.get(), source, false, written, step);
    if (error != 0)
        throw errnoError(error, target, PathKind::File, action);

    if (linkUnnamed(out.get(), at, name) != 0) {
        error = errno;
        if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            return std::nullopt;
        if (error == ENOENT && isFolder(folder))
            throw refusedName(target, action);
        throw errnoError(error, target, PathKind::File, action);
    }
    if ((error = out.close()) != 0) {
        ::unlinkat(at, name.constData(), 0);
        throw errnoError(error, target, PathKind::File, action);
    }
    return idOf(written);
}

// Recreates the link source as a temporary link in folder.
void writeTemporaryLink(const QByteArray &source, const struct stat &status,
                        PlacementFolder &folder, TemporaryName &temporary, const QString &action)
{
    QByteArray content(qMax<qsizetype>(status.st_size, 255) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(source.constData(), content.data(), content.size());
        if (length < 0)
            throw errnoError(errno, source, PathKind::File, action);
        if (length < content.size()) {
            content.truncate(length);
            break;
        }
        content.resize(content.size() * 2);
    }
    refuseOnlyAppending(folder, action);
    const int at = folder.descriptor(action);
    QByteArray name;
    const int error = createUniqueName(
        folder.path(),
        [&](const char *path) {
            return retryOnInterrupt([&] {
                       return ::symlinkat(content.constData(), at, nameOf(path).constData());
                   }) == 0
                       ? 0
                       : errno;
        },
        name);
    if (error != 0)
        throw errnoError(error, folder.path(), PathKind::Folder, action);
    temporary = TemporaryName(at, name);
    // Owner and group as a move keeps them, where the runner may give them.
    (void)!::fchownat(temporary.folder(), temporary.relativeName().constData(), status.st_uid,
                      status.st_gid, AT_SYMLINK_NOFOLLOW);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (::utimensat(temporary.folder(), temporary.relativeName().constData(), times,
                    AT_SYMLINK_NOFOLLOW) != 0)
        throw errnoError(errno, source, PathKind::File, action);
}

// A second name for the file at target, so that a replacing move that cannot finish
// can put it back. Empty when nothing stands there, or when the file system gives no
// second name (no hard links, or links refused): unkept then says a file stands there
// that cannot be put back once replaced.
TemporaryName backupOf(const QByteArray &target, PlacementFolder &folder, const QString &action,
                       bool &unkept)
{
    unkept = false;
    struct stat status;
    if (::lstat(target.constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return TemporaryName();
    refuseOnlyAppending(folder, action);
    const int at = folder.descriptor(action);
    QByteArray name;
    const int error = createUniqueName(
        folder.path(),
        [&](const char *path) {
            return retryOnInterrupt([&] {
                       return ::linkat(AT_FDCWD, target.constData(), at, nameOf(path).constData(),
                                       0);
                   }) == 0
                       ? 0
                       : errno;
        },
        name, TemporaryName::Holds::Replaced);
    if (error == EPERM || error == EMLINK || isNotSupported(error)) {
        unkept = true;
        return TemporaryName();
    }
    if (error != 0)
        throw errnoError(error, target, PathKind::File, action);
    return TemporaryName(at, name);
}

// A source file by its name in its folder, held open for the run, so that its path is
// not walked again for each call; by its path where the folder cannot be opened.
struct SourceName
{
    int folder = AT_FDCWD;
    const char *name = nullptr; // the end of the source path, in that path's own bytes
};

SourceName sourceName(const QByteArray &source, PlacementMemory &memory)
{
    const qsizetype slash = source.lastIndexOf('/');
    if (slash < 0)
        return {AT_FDCWD, source.constData()};
    const int folder =
        memory.sourceFolder(slash == 0 ? QByteArrayView("/") : QByteArrayView(source).first(slash));
    return folder >= 0 ? SourceName{folder, source.constData() + slash + 1}
                       : SourceName{AT_FDCWD, source.constData()};
}

std::optional<FileId> idAt(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) == 0)
        return idOf(status);
    if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("PosixFileSystem", "cannot look at file"));
    // A dangling or looping link is still a file of that name.
    if (::lstat(path.constData(), &status) == 0)
        return idOf(status);
    if (errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    throw errnoError(errno, path, PathKind::File,
                     QCoreApplication::translate("PosixFileSystem", "cannot look at file"));
}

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

FileId moveAcrossDevices(const QByteArray &source, const SourceName &from,
                         const struct stat &status, PlacementFolder &placement, bool replace,
                         PlacementMemory &memory, MoveBatch &batch, const QByteArray &name)
{
    const QByteArray &folder = placement.path();
    const QByteArray &key = placement.folder();
    const QByteArray target = targetPath(name, folder);
    const QString action = movingTo(folder);
    const QByteArray sourceFolder = folderOf(source);
    TemporaryName copy;
    FileId id;
    FileId copyId; // the copy itself, a link as a link
    bool readBack = false;
    struct stat copied = status; // what the copy was made of
    // A large file ends the batch before it, which so does not wait for its copy.
    if (!batch.hasRoomFor(status, sourceFolder)) {
        batch.finish();
        // Deleting another name of this file changed its status; a file is read anew below.
        if (S_ISLNK(status.st_mode) &&
            ::fstatat(from.folder, from.name, &copied, AT_SYMLINK_NOFOLLOW) != 0)
            throw errnoError(errno, source, PathKind::File, action);
    }
    if (S_ISLNK(copied.st_mode)) {
        writeTemporaryLink(source, copied, placement, copy, action);
        struct stat link;
        if (::fstatat(copy.folder(), copy.relativeName().constData(), &link, AT_SYMLINK_NOFOLLOW) !=
            0)
            throw errnoError(errno, target, PathKind::File, action);
        copyId = idOf(link);
    } else {
        UniqueFd in(retryOnInterrupt([&] {
            return ::openat(from.folder, from.name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        }));
        if (!in.isOpen())
            throw errnoError(errno, source, PathKind::File, action);
        if (::fstat(in.get(), &copied) != 0)
            throw errnoError(errno, source, PathKind::File, action);
        requirePlaceable(copied, source);
        readBack = timesMayMissRewrite(in.get(), copied);
        CopyStep step = memory.copyStep(copied.st_dev, key);
        id =
            writeTemporaryCopy(in.get(), copied, placement, target, copy, true, true, step, action);
        copyId = id;
        memory.rememberCopyStep(copied.st_dev, key, step);
    }

    UnfinishedMove move;
    move.source = source;
    move.sourceFolder = from.folder;
    move.sourceName = from.name;
    move.copied = copied;
    move.folder = folder;
    move.target = target;
    move.targetFolder = placement.descriptor(action);
    move.targetName = nameOf(target);
    move.copy = copyId;
    move.readBack = readBack;
    move.action = action;
    move.backup = replace ? backupOf(target, placement, action, move.unkept) : TemporaryName();
    // The move may wait for its batch where taking it back stays possible and its names
    // do not depend on a descriptor that goes with this call: the batch holds the letter
    // folder open itself.
    bool waits = batch.isBatching() && placement.staysPlain() && !move.unkept;
    if (waits) {
        const int held = batch.holdFolder(folder, move.targetFolder);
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
        batch.finish();
    placeTemporary(copy, target, replace, action);
    if (S_ISLNK(status.st_mode))
        id = placedId(target);

    // The copy stands in place; now the source must go, or the copy goes again.
    if (waits)
        batch.add(std::move(move), sourceFolder);
    else
        MoveBatch::finishAlone(move);
    return id; // the backup of a replaced file goes with it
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
    m_batch.finish();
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

// The name a file takes in its letter folder, reached through the folder's descriptor;
// path names it for messages.
struct TargetName
{
    int folder = AT_FDCWD;
    QByteArray name;
    QByteArray path;
};

TargetName targetIn(PlacementFolder &placement, const QByteArray &source, const QString &action)
{
    return {placement.descriptor(action), nameOf(source), targetPath(source, placement.folder())};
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
        throw errnoError(
            error, target.path, PathKind::File,
            QCoreApplication::translate("PosixFileSystem",
                                        "%1: what came under the name of %2 is no regular file "
                                        "or link and cannot be put back")
                .arg(action, displayName(source)));
    requirePlaceable(placed, source);
    return idOf(placed);
}

// The rename of source into folder, or EXDEV without trying where a rename from that
// device into that folder has crossed devices before.
int renameInto(const SourceName &from, const struct stat &status, const TargetName &target,
               bool replace, PlacementMemory &memory, const QByteArray &key, MoveBatch &batch)
{
    if (memory.renameCrosses(status.st_dev, key))
        return EXDEV;
    // A rename that works is done at once: the moves waiting finish first, so that moves
    // end in the order they were made.
    batch.finish();
    const int error =
        replace ? (retryOnInterrupt([&] {
                       return ::renameat(from.folder, from.name, target.folder,
                                         target.name.constData());
                   }) == 0
                       ? 0
                       : errno)
                : renameNoReplaceAt(from.folder, from.name, target.folder, target.name.constData());
    if (error == EXDEV)
        memory.rememberRenameCrosses(status.st_dev, key);
    return error;
}

// Where a device shows a new inode number at every look (some network and FUSE file
// systems), two names of one file pass for two files, and a rename of one over the other
// does nothing and succeeds. Asked of the source once a run for each device: a second
// look at the name just looked at.
bool inodesHold(const SourceName &from, const struct stat &status, PlacementMemory &memory)
{
    if (const std::optional<bool> known = memory.inodesHold(status.st_dev))
        return *known;
    struct stat again;
    if (::fstatat(from.folder, from.name, &again, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // gone meanwhile: the rename says what became of it
    const bool hold = again.st_dev == status.st_dev && again.st_ino == status.st_ino;
    memory.rememberInodesHold(status.st_dev, hold);
    return hold;
}

// After a rename that reported success: a source name that still stands, where inode
// numbers cannot tell, was a second name of the file it was to replace. Nothing moved.
void refuseUnmovedSource(const SourceName &from, const QByteArray &target)
{
    struct stat status;
    if (::fstatat(from.folder, from.name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        throw SameFileError(target);
}

// name: the name the file takes in its letter folder (its own, unless it is kept beside
// another file under a numbered one).
FileId moveInto(const QByteArray &source, PlacementFolder &placement, bool replace,
                PlacementMemory &memory, MoveBatch &batch, const QByteArray &name)
{
    const QByteArray &folder = placement.folder();
    const QString &action = actionFor(placement, Placing::Move);
    const TargetName target = targetIn(placement, name, action);
    const SourceName from = sourceName(source, memory);
    const struct stat status = movableStatus(from, source, folder);
    // Where nothing stands to be replaced, the rename replaces nothing either: should the
    // source's name stand for something else by then, putting it back loses nothing.
    const bool clash =
        replace && refuseSameFile(status, target.folder, target.name, target.path, action);
    const bool askSourceAfter = replace && !inodesHold(from, status, memory);
    int error = renameInto(from, status, target, clash, memory, folder, batch);
    if (error == EEXIST && replace && !clash)
        error = renameInto(from, status, target, true, memory, folder, batch);
    if (error == EXDEV)
        return moveAcrossDevices(source, from, status, placement, replace, memory, batch, name);
    if (error != 0)
        throw placingError(error, source, folder, target.path, action);
    if (askSourceAfter)
        refuseUnmovedSource(from, target.path);
    return checkedPlacement(from, target, source, action);
}

std::optional<FileId> moveIntoIfAbsent(const QByteArray &source, PlacementFolder &placement,
                                       PlacementMemory &memory, ListedKind listed, MoveBatch &batch)
{
    const QByteArray &folder = placement.folder();
    const QString &action = actionFor(placement, Placing::Move);
    // The rename itself tells whether the name is taken: no separate look that a file
    // appearing in between could outrun.
    const TargetName target = targetIn(placement, source, action);
    const SourceName from = sourceName(source, memory);
    // A file the listing saw as regular is moved without a look of its own, unless a
    // rename from its folder's device (a regular file lies on its folder's) into this
    // letter folder has crossed devices; the look after the rename tells what was moved.
    // Any answer but done or a file standing there is asked again the long way, so that
    // each failure reads as it always has.
    const dev_t device = memory.sourceDevice();
    if (listed == ListedKind::Regular && from.folder != AT_FDCWD && device != 0 &&
        !memory.renameCrosses(device, folder)) {
        // A rename that may succeed cannot wait for the batch, so the batch goes first.
        batch.finish();
        const int error =
            renameNoReplaceAt(from.folder, from.name, target.folder, target.name.constData());
        if (error == 0)
            return checkedPlacement(from, target, source, action);
        if (error == EEXIST && standsAt(target))
            return std::nullopt;
        if (error == EXDEV)
            memory.rememberRenameCrosses(device, folder);
    }
    const struct stat status = movableStatus(from, source, folder);
    const int error = renameInto(from, status, target, false, memory, folder, batch);
    if (error == EEXIST && standsAt(target))
        return std::nullopt;
    if (error == EXDEV) {
        if (standsAt(target))
            return std::nullopt;
        return moveAcrossDevices(source, from, status, placement, false, memory, batch,
                                 nameOf(source));
    }
    if (error != 0)
        throw placingError(error, source, folder, target.path, action);
    return checkedPlacement(from, target, source, action);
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
    const QString refused = linkNotFollowed(action);
    if (!mayFollowLink(link))
        throw FsError(ErrPermissionDenied, source, refused);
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
        throw FsError(ErrPermissionDenied, source, refused);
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

FileId copyInto(const QByteArray &source, PlacementFolder &placement, bool replace,
                PlacementMemory &memory, const QByteArray &name)
{
    const QByteArray &key = placement.folder();
    const QString &action = actionFor(placement, Placing::Copy);
    const TargetName target = targetIn(placement, name, action);
    const SourceName from = sourceName(source, memory);
    const UniqueFd in =
        openCopySource(from, source, from.folder != AT_FDCWD && memory.sourceShared(), action);
    struct stat status;
    if (::fstat(in.get(), &status) != 0)
        throw errnoError(errno, source, PathKind::File, action);
    if (!S_ISREG(status.st_mode))
        throw FsError(ErrPathFileAccess, source,
                      QCoreApplication::translate("PosixFileSystem", "not a regular file"));
    if (replace)
        refuseCopyOverSource(status, source, placement, target.name, target.path, action);
    if (replace && !inodesHold(from, status, memory))
        refuseCopyOverSecondName(in.get(), status, target.path);

    CopyStep step = memory.copyStep(status.st_dev, key);
    if (!replace) {
        if (const std::optional<FileId> id =
                copyUnnamed(in.get(), status, placement, target.name, target.path, step, action)) {
            memory.rememberCopyStep(status.st_dev, key, step);
            return *id;
        }
    }
    TemporaryName copy;
    const FileId id = writeTemporaryCopy(in.get(), status, placement, target.path, copy, replace,
                                         false, step, action);
    placeTemporaryAt(copy, target.folder, target.name, target.path, replace, action);
    memory.rememberCopyStep(status.st_dev, key, step);
    return id;
}

} // namespace

template <typename Action, typename Place>
auto PosixFileSystem::inFolder(const QByteArray &folder, Action action, Place place)
{
    const QByteArray key = withSlash(folder);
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
            return moveInto(source, placement, replace, m_memory, m_batch, nameOf(source));
        });
}

std::optional<FileId> PosixFileSystem::moveFileIfAbsent(const QByteArray &source,
                                                        const QByteArray &folder, ListedKind listed)
{
    return inFolder(
        folder, [&] { return movingTo(folder); },
        [&](PlacementFolder &placement) {
            return moveIntoIfAbsent(source, placement, m_memory, listed, m_batch);
        });
}

FileId PosixFileSystem::copyFile(const QByteArray &source, const QByteArray &folder, bool replace)
{
    m_batch.finish();
    return inFolder(
        folder, [&] { return copyingTo(folder); },
        [&](PlacementFolder &placement) {
            return copyInto(source, placement, replace, m_memory, nameOf(source));
        });
}

std::optional<FileId> PosixFileSystem::placeFileAs(const QByteArray &source,
                                                   const QByteArray &folder, const QByteArray &name,
                                                   bool move)
{
    if (!move)
        m_batch.finish();
    return inFolder(
        folder, [&] { return move ? movingTo(folder) : copyingTo(folder); },
        [&](PlacementFolder &placement) -> std::optional<FileId> {
            try {
                return move ? moveInto(source, placement, false, m_memory, m_batch, name)
                            : copyInto(source, placement, false, m_memory, name);
            } catch (const FsError &error) {
                // Only the placement that replaces nothing said the name is taken: nothing
                // was placed, and the folder stays as this run knows it.
                if (error.systemError() != EEXIST)
                    throw;
                return std::nullopt;
            }
        });
}

void PosixFileSystem::batchMoves(MoveListener *listener)
{
    if (!listener)
        m_batch.takeBack();
    m_batch.setListener(listener);
}

void PosixFileSystem::finishMoves(bool dueOnly)
{
    if (!dueOnly || m_batch.isDue())
        m_batch.finish();
}

void PosixFileSystem::runEnded()
{
    // A run that ends with moves unfinished (it was cut short) leaves their files as
    // they were.
    m_batch.takeBack();
    m_memory.clear();
}

void PosixFileSystem::deleteFile(const QByteArray &path)
{
    m_batch.finish();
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
