#include "platform/fs/FilePlacement.h"

#include "platform/fs/CopyProgress.h"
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
        // The new name goes only while the old one is seen standing: a network or FUSE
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

// Bytes copied of the file, for whoever hears the copy's progress.
struct CopiedBytes
{
    qint64 copied = 0;
    qint64 total = 0;

    void add(qint64 bytes)
    {
        copied += bytes;
        CopyProgress::report(copied, qMax(copied, total));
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
    struct stat status;
    const qint64 size =
        CopyProgress::isHeard() && ::fstat(in, &status) == 0 ? qint64(status.st_size) : 0;
    return copyBytesUpTo(in, out, size, first, true);
}

int copyBytesUpTo(int in, int out, qint64 size, CopyStep &step, bool readOn, bool writeBack)
{
    CopiedBytes bytes;
    bytes.total = size;
    size_t chunk = 1u << 20;
    for (qint64 left = readOn ? -1 : size; left != 0;) {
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
            const qint64 from = bytes.copied;
            bytes.add(copied);
            if (left > 0)
                left -= copied;
            // The bytes copied start on their way to the disk while the next are read, so
            // the sync that follows waits for less.
            if (writeBack && bytes.copied < size)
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
