/*
 * Wraps system calls that are repeated when a signal interrupts them, and settles type, identity
 * and size before any content is read.
 */
#include "platform/fs/UndoCalls.h"

#include "platform/fs/FileContent.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int removeEmptyFolder(const QByteArray &path)
{
    return retryOnInterrupt([&] { return ::rmdir(path.constData()); }) == 0 ? 0 : errno;
}

bool sameFileBytes(const QByteArray &a, const QByteArray &b)
{
    const auto open = [](const QByteArray &path, int flags) {
        // O_NONBLOCK keeps the open of a pipe without a writer from hanging; the S_ISREG test then
        // turns it down.
        return UniqueFd(retryOnInterrupt(
            [&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags); }));
    };
    const UniqueFd first = open(a, 0);
    // A link at b makes this open fail, so the answer is false.
    const UniqueFd second = open(b, O_NOFOLLOW);
    struct stat one, two;
    if (!first.isOpen() || !second.isOpen() || ::fstat(first.get(), &one) != 0 ||
        ::fstat(second.get(), &two) != 0 || !S_ISREG(one.st_mode) || !S_ISREG(two.st_mode) ||
        (one.st_dev == two.st_dev && one.st_ino == two.st_ino) || one.st_size != two.st_size)
        return false;
    return sameContent(first.get(), second.get());
}
