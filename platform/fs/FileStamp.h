#pragma once

#include <QByteArray>

#include <sys/types.h>

#include <ctime>
#include <optional>

// What tells one file from another and a file from its later self: its identity and
// the size and modification time it had when looked at. A rename keeps all four; a
// copy that keeps times keeps the last two.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    timespec modified{};

    bool isSameFile(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool hasSameSizeAndTime(const FileStamp &other) const
    {
        return size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
    bool operator==(const FileStamp &other) const
    {
        return isSameFile(other) && hasSameSizeAndTime(other);
    }

    // The entry at path itself (a link is not followed); empty when nothing stands
    // there. Any other failure to look throws FsError.
    static std::optional<FileStamp> of(const QByteArray &path);
};
