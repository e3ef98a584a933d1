/*
 * Plants one entry at a placement's target between the caller's own checks and the real call, then
 * lets PosixFileSystem carry on. The placing overrides go through intrude(), which waits for a
 * source of the chosen name, while createFolder() does its own planting for the "letter folder"
 * kind. Both paths share m_done, so an object intrudes at most once, and intruded() tells a test
 * whether the moment came.
 */
#pragma once

#include "Appeared.h"
#include "TestFiles.h"

#include "platform/fs/PosixFileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

// The real service, but just before a chosen file is placed, another program puts
// something at its target: after every check the run made, before the placement.
class IntrudingFileSystem : public PosixFileSystem
{
public:
    IntrudingFileSystem(Appeared appeared, const QByteArray &name, const QByteArray &kind,
                        const QByteArray &victim)
        : m_appeared(std::move(appeared)), m_name(name), m_kind(kind), m_victim(victim)
    {
    }
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        intrude(source, folder);
        return PosixFileSystem::moveFile(source, folder, replace);
    }
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed) override
    {
        intrude(source, folder);
        return PosixFileSystem::moveFileIfAbsent(source, folder, listed);
    }
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        intrude(source, folder);
        return PosixFileSystem::copyFile(source, folder, replace);
    }
    void createFolder(const QByteArray &path) override
    {
        // The file name plays no part here: the first folder asked for is made beforehand, so the
        // real call finds its path taken.
        if (m_kind == "letter folder" && !m_done) {
            m_done = true;
            ::mkdir(path.constData(), 0700);
            m_appeared(path);
        }
        PosixFileSystem::createFolder(path);
    }

    bool intruded() const { return m_done; }

private:
    void intrude(const QByteArray &source, const QByteArray &folder)
    {
        // The '/' makes the whole file name count: for "a.txt", /src/a.txt matches and /src/aa.txt
        // does not.
        if (m_done || !source.endsWith('/' + m_name) || m_kind == "letter folder")
            return;
        m_done = true;
        // Joined without a separator, so folder has to end in '/': "/dst/A/" and "a.txt" give
        // /dst/A/a.txt.
        const QByteArray at = folder + m_name;
        if (m_kind == "file")
            writeFile(at, "the intruder's own bytes");
        else if (m_kind == "folder")
            ::mkdir(at.constData(), 0755);
        else if (m_kind == "link to a file elsewhere")
            ::symlink(m_victim.constData(), at.constData());
        else if (m_kind == "dangling link")
            ::symlink("nowhere", at.constData());
        m_appeared(at);
    }

    Appeared m_appeared;
    QByteArray m_name;
    QByteArray m_kind;
    QByteArray m_victim;
    bool m_done = false;
};
