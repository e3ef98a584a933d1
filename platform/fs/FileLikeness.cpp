#include "platform/fs/FileLikeness.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FileContent.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/UniqueFd.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file, in the same state, as when it was looked at.
bool unchanged(const struct stat &was, const struct stat &now)
{
    return was.st_dev == now.st_dev && was.st_ino == now.st_ino && was.st_size == now.st_size &&
           sameTime(was.st_mtim, now.st_mtim) && sameTime(was.st_ctim, now.st_ctim);
}

UniqueFd openRegular(const QByteArray &path, bool follow, struct stat &status)
{
    // Non-blocking, so that a FIFO put under the name is never waited on.
    UniqueFd fd(retryOnInterrupt([&] {
        return ::open(path.constData(),
                      O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    }));
    if (fd.isOpen() && (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)))
        fd.reset(-1);
    return fd;
}

} // namespace

FileLikeness compareFiles(const QByteArray &source, const QByteArray &target, bool move,
                          bool removeSource)
{
    struct stat sourceStatus;
    struct stat targetStatus;
    const UniqueFd in = openRegular(source, !move, sourceStatus);
    const UniqueFd standing = openRegular(target, false, targetStatus);
    if (!in.isOpen() || !standing.isOpen())
        return FileLikeness::Different;
    if (sourceStatus.st_dev == targetStatus.st_dev && sourceStatus.st_ino == targetStatus.st_ino)
        return FileLikeness::SameFile;
    if (sourceStatus.st_dev == targetStatus.st_dev && sourceStatus.st_nlink > 1 &&
        targetStatus.st_nlink > 1 && sourceStatus.st_size == targetStatus.st_size &&
        sameTime(sourceStatus.st_mtim, targetStatus.st_mtim) &&
        sameTime(sourceStatus.st_ctim, targetStatus.st_ctim))
        return FileLikeness::SameFile;
    if (sourceStatus.st_size != targetStatus.st_size || !sameContent(in.get(), standing.get()))
        return FileLikeness::Different;
    if (!removeSource)
        return FileLikeness::Identical;

    // The name is deleted only while it still names the file compared, unchanged since
    // (a file saved over it meanwhile is not deleted), and holding those bytes still, read
    // anew: times in whole seconds (FAT, exFAT) cannot tell a rewrite in the same second,
    // and a file opened anew is read past what the first look left in the cache.
    struct stat again;
    const UniqueFd reread = openRegular(source, false, again);
    if (!reread.isOpen() || !unchanged(sourceStatus, again) ||
        !sameContent(reread.get(), standing.get()))
        return FileLikeness::Different;
    struct stat named;
    if (::fstat(in.get(), &again) != 0 || !unchanged(sourceStatus, again) ||
        ::lstat(source.constData(), &named) != 0 || !unchanged(sourceStatus, named))
        return FileLikeness::Different;
    if (retryOnInterrupt([&] { return ::unlink(source.constData()); }) != 0)
        throw errnoError(errno, source, PathKind::File,
                         QCoreApplication::translate("FileLikeness", "cannot delete file"));
    return FileLikeness::Identical;
}
