#include "platform/fs/FileSystem.h"

std::optional<FileId> FileSystem::moveFileIfAbsent(const QByteArray &source,
                                                   const QByteArray &folder)
{
    const QByteArray target = folder + source.mid(source.lastIndexOf('/') + 1);
    if (fileExists(target))
        return std::nullopt;
    return moveFile(source, folder, false);
}
