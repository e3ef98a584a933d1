#include "platform/fs/FilePlacement.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

int errnoOf(int result)
{
    return result == 0 ? 0 : errno;
}

int linkThenUnlink(int fromFolder, const char *from, int toFolder, const char *to)
{
    // Without AT_SYMLINK_FOLLOW a link is linked as itself.
    if (retryOnInterrupt([&] { return ::linkat(fromFolder, from, toFolder, to, 0); }) != 0)
        return errno;
    if (retryOnInterrupt([&] { return ::unlinkat(fromFolder, from, 0); }) != 0) {
        const int error = errno;
        // The new name goes only while the old one is seen to exist: a network or FUSE
        // file system may answer with an error for an unlink that happened, and then the
        // new name is the only one left.
        struct stat status;
        if (::fstatat(fromFolder, from, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? 0 : error;
        // The file keeps its old name, as if nothing happened; the new name goes only while
        // it still holds this file, not one another program has put there since.
        struct stat placed;
        if (::fstatat(toFolder, to, &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
            placed.st_dev == status.st_dev && placed.st_ino == status.st_ino)
            ::unlinkat(toFolder, to, 0);
        return error;
    }
    return 0;
}

int renameOverPlaceholder(int fromFolder, const char *from, int toFolder, const char *to)
{
    // Our own empty file holds the name, so the rename can only replace that.
    UniqueFd placeholder(retryOnInterrupt([&] {
        return ::openat(toFolder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }));
    if (!placeholder.isOpen())
        return errno;
    placeholder.reset();
    if (retryOnInterrupt([&] { return ::renameat(fromFolder, from, toFolder, to); }) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, to, 0);
        return error;
    }
    return 0;
}

// Bytes copied of the file, for whoever is called back with the copy's progress.
struct CopiedBytes
{
    qint64 copied = 0;
    qint64 total = 0;
    const CopyProgress &progress;

    void add(qint64 bytes)
    {
        copied += bytes;
        if (progress)
            progress(copied, qMax(copied, total));
    }
};

int readWriteCopy(int in, int out, qint64 left, CopiedBytes &bytes)
{
    char buffer[128 * 1024];
    while (left != 0) {
        const size_t wanted = left > 0 ? size_t(qMin<qint64>(left, sizeof buffer)) : sizeof buffer;
        const ssize_t got = retryOnInterrupt([&] { return ::read(in, buffer, wanted); });
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                retryOnInterrupt([&] { return ::write(out, buffer + done, size_t(got - done)); });
            if (put < 0)
                return errno;
            done += put;
        }
        bytes.add(got);
        if (left > 0)
            left -= got;
    }
    return 0;
}

// The next step's size: a step well under the aim doubles it, one over halves it. A
// slow device so still reports every few tens of milliseconds, a fast one pays few
// calls (and a file system that shares extents gets them in large pieces).
size_t nextChunk(size_t chunk, std::chrono::steady_clock::duration took)
{
    constexpr size_t smallest = 64u << 10;
    constexpr size_t largest = 1u << 30;
    constexpr auto aim = std::chrono::milliseconds(20);
    if (took < aim / 2 && chunk < largest)
        return chunk * 2;
    if (took > aim && chunk > smallest)
        return chunk / 2;
    return chunk;
}

// Copies left bytes (or, where left is negative, all to the end) from in's offset onto
// out's offset, or fewer should the file end first, through the step ladder.
int copySteps(int in, int out, qint64 left, CopyStep &step, bool writeBack, CopiedBytes &bytes)
{
    size_t chunk = 1u << 20;
    while (left != 0) {
        const size_t wanted = left > 0 ? size_t(qMin<qint64>(left, qint64(chunk))) : chunk;
        ssize_t copied = 0;
        const auto started = std::chrono::steady_clock::now();
        if (step == CopyStep::CopyFileRange)
            copied = ::copy_file_range(in, nullptr, out, nullptr, wanted, 0);
        else if (step == CopyStep::SendFile)
            copied = ::sendfile(out, in, nullptr, wanted);
        else
            return readWriteCopy(in, out, left, bytes);
        if (copied > 0) {
            const qint64 from = bytes.copied; // bytes so far end where out's offset is
            bytes.add(copied);
            if (left > 0)
                left -= copied;
            // The bytes copied start on their way to the disk while the next are read, so
            // the sync that follows waits for less.
            if (writeBack && bytes.copied < bytes.total)
                ::sync_file_range(out, from, copied, SYNC_FILE_RANGE_WRITE);
            chunk = nextChunk(chunk, std::chrono::steady_clock::now() - started);
            continue;
        }
        if (copied == 0)
            return 0;
        const int error = errno;
        if (error == EINTR)
            continue;
        // Offsets stay where the bytes copied so far end, so the next step goes on there.
        if (error == EXDEV || error == EBADF || isNotSupported(error))
            step = step == CopyStep::CopyFileRange ? CopyStep::SendFile : CopyStep::ReadWrite;
        else
            return error;
    }
    return 0;
}

// Whether the file takes fewer bytes on its volume than its size: it has holes (or its
// bytes are packed). Only such a file is walked extent by extent.
bool looksSparse(int fd, qint64 size, qint64 allocated)
{
    struct stat status;
    if (allocated < 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        allocated = qint64(status.st_blocks) * 512;
        size = qint64(status.st_size);
    }
    return allocated >= 0 && allocated < size;
}

// copyDataExtents' answer where the file system cannot tell data from holes.
constexpr int extentsUnknown = -1;

// Copies in's data, range by range, each to its own offset in out, and gives out in's
// size at the end: holes stay holes instead of becoming written zeros (which a volume
// may have no room for). The holes count as copied bytes for the progress. A copy stops
// at size; a move (readOn) goes on to the end the file system reports and then reads on
// past it as the plain copy does. Returns 0, an errno, or extentsUnknown before
// anything is written.
int copyDataExtents(int in, int out, qint64 size, CopyStep &step, bool readOn, bool writeBack,
                    CopiedBytes &bytes)
{
    // Offsets in the two files are taken as equal: both must start at the beginning.
    if (::lseek(in, 0, SEEK_CUR) != 0 || ::lseek(out, 0, SEEK_CUR) != 0)
        return extentsUnknown;
    const qint64 limit = readOn ? std::numeric_limits<qint64>::max() : size;
    qint64 end = -1; // where the file ended, once a range of data found it shorter
    for (qint64 at = 0; at < limit;) {
        const off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // no data from at on
            if (at == 0 && isNotSupported(errno))
                return extentsUnknown;
            return errno;
        }
        if (data >= limit)
            break;
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0)
            return errno;
        if (::lseek(in, data, SEEK_SET) < 0 || ::lseek(out, data, SEEK_SET) < 0)
            return errno;
        if (data > at)
            bytes.add(data - at); // a hole
        const qint64 stop = qMin<qint64>(hole, limit);
        if (const int error = copySteps(in, out, stop - data, step, writeBack, bytes); error != 0)
            return error;
        if (bytes.copied < stop) {
            end = bytes.copied; // the file shrank meanwhile: it ends where its bytes did
            break;
        }
        at = stop;
    }
    if (end < 0) {
        const off_t last = ::lseek(in, 0, SEEK_END);
        if (last < 0)
            return errno;
        end = readOn ? qint64(last) : qMin<qint64>(last, size);
        if (end > bytes.copied)
            bytes.add(end - bytes.copied); // a hole at the end
    }
    if (readOn) {
        if (::lseek(in, bytes.copied, SEEK_SET) < 0 || ::lseek(out, bytes.copied, SEEK_SET) < 0)
            return errno;
        if (const int error = copySteps(in, out, -1, step, writeBack, bytes); error != 0)
            return error;
    }
    return ::ftruncate(out, bytes.copied) == 0 ? 0 : errno;
}

} // namespace

bool isNotSupported(int errnoValue)
{
    return errnoValue == EINVAL || errnoValue == ENOSYS || errnoValue == EOPNOTSUPP ||
           errnoValue == ENOTSUP;
}

int renameNoReplace(const char *from, const char *to, NoReplaceStep first)
{
    return renameNoReplaceAt(AT_FDCWD, from, AT_FDCWD, to, first);
}

int renameNoReplaceAt(int fromFolder, const char *from, int toFolder, const char *to,
                      NoReplaceStep first)
{
    if (first == NoReplaceStep::RenameNoReplace) {
        const int error = errnoOf(retryOnInterrupt(
            [&] { return ::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE); }));
        if (!isNotSupported(error))
            return error;
    }
    if (first != NoReplaceStep::Placeholder) {
        const int error = linkThenUnlink(fromFolder, from, toFolder, to);
        // vfat answers EPERM for "no hard links here".
        if (error != EPERM && !isNotSupported(error))
            return error;
    }
    return renameOverPlaceholder(fromFolder, from, toFolder, to);
}

int copyBytes(int in, int out, CopyStep first)
{
    // Nobody is called back with its progress, so its size need not be looked up.
    return copyBytesUpTo(in, out, 0, first, CopyReach::ToEnd);
}

int copyBytesUpTo(int in, int out, qint64 size, CopyStep &step, CopyReach reach, qint64 allocated,
                  const CopyProgress &progress)
{
    const bool readOn = reach != CopyReach::UpToSize;
    const bool writeBack = reach == CopyReach::ToEndBeforeSync;
    CopiedBytes bytes{0, size, progress};
    if ((size > 0 || readOn) && looksSparse(in, size, allocated)) {
        const int result = copyDataExtents(in, out, size, step, readOn, writeBack, bytes);
        if (result != extentsUnknown)
            return result;
    }
    return copySteps(in, out, readOn ? -1 : size, step, writeBack, bytes);
}

int createUniqueName(const QByteArray &folder, const std::function<int(const char *)> &create,
                     QByteArray &name, TemporaryName::Holds holds)
{
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        name = TemporaryName::randomName(folder, holds);
        error = create(name.constData());
    }
    return error;
}

int createUniqueNameAt(int at, const QByteArray &folder,
                       const std::function<int(int, const char *)> &create, QByteArray &name,
                       TemporaryName::Holds holds)
{
    return createUniqueName(
        folder,
        [&](const char *path) {
            const QByteArray inFolder = BytePath::nameOf(QByteArray(path));
            return retryOnInterrupt([&] { return create(at, inFolder.constData()); }) == 0 ? 0
                                                                                           : errno;
        },
        name, holds);
}

int createTemporaryFile(const QByteArray &folder, int access, UniqueFd &file, QByteArray &name)
{
    return createUniqueName(
        folder,
        [&](const char *candidate) {
            file.reset(retryOnInterrupt([&] {
                return ::open(candidate, access | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            }));
            return file.isOpen() ? 0 : errno;
        },
        name);
}

int syncFolder(const QByteArray &folder)
{
    UniqueFd fd(retryOnInterrupt(
        [&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!fd.isOpen())
        return errno;
    const int error = errnoOf(::fsync(fd.get()));
    // Some file systems cannot sync a folder; their names are as safe as they get.
    return error == EINVAL ? 0 : error;
}
