/*
 * Reads a file whole, or compares two open ones, in blocks of 64 KiB. readRegularFile opens and
 * checks the file, then leaves the reading to readToEnd, which starts at the descriptor's current
 * offset. sameContent goes through readAt, whose pread takes its own offset.
 */
#include "platform/fs/FileContent.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/UniqueFd.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

QByteArray readRegularFile(const QByteArray &path)
{
    const QString action = QCoreApplication::translate("FileContent", "cannot read file");
    // Without O_NONBLOCK, opening a pipe would wait for a writer before its type could be refused.
    UniqueFd fd(retryOnInterrupt(
        [&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (!fd.isOpen())
        throw errnoError(errno, path, PathKind::File, action);
    struct stat status;
    // Asked of the descriptor, so the file checked is the one read.
    if (::fstat(fd.get(), &status) != 0)
        throw errnoError(errno, path, PathKind::File, action);
    if (!S_ISREG(status.st_mode))
        throw errnoError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, path, PathKind::File, action);

    return readToEnd(fd.get(), path, action);
}

QByteArray readToEnd(int fd, const QByteArray &path, const QString &action)
{
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
        if (got < 0)
            throw errnoError(errno, path, PathKind::File, action);
        if (got == 0)
            return content;
        content.append(buffer, got);
    }
}

namespace {

// Reads size bytes from offset at, or as many as there are up to the file's end; -1 for
// a failure.
ssize_t readAt(int fd, char *data, size_t size, off_t at)
{
    // A read may return less than asked before the end; filling the block keeps both files in step
    // for sameContent.
    size_t done = 0;
    while (done < size) {
        const ssize_t got = retryOnInterrupt(
            [&] { return ::pread(fd, data + done, size - done, at + off_t(done)); });
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}

} // namespace

bool sameContent(int a, int b)
{
    constexpr size_t block = 65536;
    std::vector<char> bytesA(block);
    std::vector<char> bytesB(block);
    for (off_t at = 0;; at += off_t(block)) {
        const ssize_t gotA = readAt(a, bytesA.data(), block, at);
        const ssize_t gotB = readAt(b, bytesB.data(), block, at);
        if (gotA < 0 || gotA != gotB ||
            std::memcmp(bytesA.data(), bytesB.data(), size_t(gotA)) != 0)
            return false;
        // The counts are equal here, so a short block ends both files. Two equal files of 65536
        // bytes take a second round that reads 0.
        if (size_t(gotA) < block)
            return true;
    }
}
