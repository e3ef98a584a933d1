/*
 * Builds a stamp from a single lstat call, treating an absent entry as an empty result.
 */
#include "platform/fs/FileStamp.h"

#include "platform/fs/ErrnoTable.h"

#include <sys/stat.h>

#include <cerrno>

std::optional<FileStamp> FileStamp::of(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0) {
        // ENOTDIR means a parent in the path is no folder, so nothing can stand there.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw errnoError(errno, path, PathKind::File);
    }
    FileStamp stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified = status.st_mtim;
    return stamp;
}
