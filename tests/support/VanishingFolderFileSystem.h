#pragma once

#include "platform/fs/PosixFileSystem.h"

#include <QtGlobal>

#include <cstdio>

// The real service, but the first letter folder placed into is taken away right after
// that first placement, as another program might do while a run lasts.
class VanishingFolderFileSystem : public PosixFileSystem
{
public:
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        return takeAway(folder, PosixFileSystem::moveFile(source, folder, replace));
    }
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed) override
    {
        const std::optional<FileId> id = PosixFileSystem::moveFileIfAbsent(source, folder, listed);
        return id ? takeAway(folder, *id) : id;
    }
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        return takeAway(folder, PosixFileSystem::copyFile(source, folder, replace));
    }

private:
    FileId takeAway(const QByteArray &folder, FileId id)
    {
        if (!m_done) {
            m_done = true;
            const QByteArray away = folder.chopped(1) + "-taken";
            if (::rename(folder.chopped(1).constData(), away.constData()) != 0)
                qFatal("cannot take %s away", folder.constData());
        }
        return id;
    }
    bool m_done = false;
};
