#include "platform/fs/FileCopy.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/PathProbe.h"
#include "platform/fs/PlacementFolder.h"
#include "platform/fs/PlacingBlame.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArrayList>

#include <atomic>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

using BytePath::folderOf;
using BytePath::nameOf;

namespace {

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

} // namespace

FileCopy::FileCopy(int in, const struct stat &source, PlacementFolder &folder, CopyStep &step,
                   const QString &action, const CopyProgress &progress)
    : m_in(in), m_source(source), m_folder(folder), m_step(step), m_action(action),
      m_progress(progress)
{
}

// A move keeps owner and group where the runner may give them (as root), else the group
// where the runner belongs to it, and the extended attributes.
int FileCopy::fill(int out, CopyPurpose purpose, struct stat &written)
{
    const struct stat &source = m_source;
    const bool move = purpose == CopyPurpose::Move;
    // A copy stops at the size fstat gave. A move reads on to the very end, whatever size
    // the file system claims, as the source is deleted afterwards.
    if (const int error = copyBytesUpTo(m_in, out, source.st_size, m_step,
                                        move ? CopyReach::ToEndBeforeSync : CopyReach::UpToSize,
                                        qint64(source.st_blocks) * 512, m_progress);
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
        if (const int error = copyAttributes(m_in, out); error != 0)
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

FileId FileCopy::writeTemporary(const QByteArray &target, TemporaryName &temporary,
                                CopyPurpose purpose)
{
    refuseOnlyAppending(m_folder, m_action);
    // Names in the folder are reached through it, as the folder's path with one of
    // them added may be too long for a path.
    const int at = m_folder.descriptor(m_action);
    UniqueFd out;
    QByteArray name;
    int error = createUniqueName(
        m_folder.path(),
        [&](const char *path) {
            out.reset(retryOnInterrupt([&] {
                return ::openat(at, nameOf(path).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                m_source.st_mode & 0777);
            }));
            return out.isOpen() ? 0 : errno;
        },
        name);
    if (error != 0)
        throw errnoError(error, m_folder.path(), PathKind::Folder, m_action);
    temporary = TemporaryName(at, name);

    struct stat written;
    error = fill(out.get(), purpose, written);
    if (error == 0 && purpose != CopyPurpose::Copy &&
        retryOnInterrupt([&] { return ::fsync(out.get()); }) != 0)
        error = errno;
    if (error == 0)
        error = out.close();
    if (error != 0)
        throw errnoError(error, target, PathKind::File, m_action);
    return idOf(written);
}

std::optional<FileId> FileCopy::writeUnnamed(const QByteArray &name, const QByteArray &target)
{
    const QByteArray &folder = m_folder.folder();
    const int at = m_folder.descriptor(m_action);
    UniqueFd out(retryOnInterrupt([&] {
        return ::openat(at, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, m_source.st_mode & 0777);
    }));
    if (!out.isOpen()) {
        if (isNotSupported(errno) || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        throw errnoError(errno, folder, PathKind::Folder, m_action);
    }
    struct stat written;
    int error = fill(out.get(), CopyPurpose::Copy, written);
    if (error != 0)
        throw errnoError(error, target, PathKind::File, m_action);

    if (linkUnnamed(out.get(), at, name) != 0) {
        error = errno;
        if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            return std::nullopt;
        if (error == ENOENT && isFolder(folder))
            throw refusedName(target, m_action);
        throw errnoError(error, target, PathKind::File, m_action);
    }
    if ((error = out.close()) != 0) {
        ::unlinkat(at, name.constData(), 0);
        throw errnoError(error, target, PathKind::File, m_action);
    }
    return idOf(written);
}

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
    const int error = createUniqueNameAt(
        at, folder.path(),
        [&](int into, const char *made) { return ::symlinkat(content.constData(), into, made); },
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
