#pragma once

#include "platform/fs/FileSystem.h"

// The real service on POSIX calls: no clobbering, atomic replace, cross-device
// moves through a synced temporary copy.
class PosixFileSystem : public FileSystem
{
public:
    bool folderExists(const QByteArray &path) override;
    bool fileExists(const QByteArray &path) override;
    void createFolder(const QByteArray &path) override;
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override;
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source,
                                           const QByteArray &folder) override;
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override;
    void deleteFile(const QByteArray &path) override;
    std::optional<FileId> fileId(const QByteArray &path) override;
    std::optional<bool> ignoresCase(const QByteArray &folder, const QByteArray &name) override;
    bool isSameFolder(const QByteArray &a, const QByteArray &b) override;
};
