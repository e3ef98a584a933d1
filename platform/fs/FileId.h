#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>

// Identity of a file on this machine: two paths with equal ids name the same file.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileId &) const = default;
};

// The identity in a status fstat or lstat gave.
inline FileId idOf(const struct stat &status)
{
    return FileId{status.st_dev, status.st_ino};
}

template <> struct std::hash<FileId>
{
    std::size_t operator()(const FileId &id) const noexcept
    {
        return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.inode) * 31u +
                                               static_cast<unsigned long long>(id.device));
    }
};
