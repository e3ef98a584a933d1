/*
 * Works on the source side of a placement: before handing the call to PosixFileSystem, each
 * placing override passes its source to take(), which issues the system calls for the chosen kind
 * at that very path. The listed kind is handed on unchanged, so the real service still gets what
 * the caller's list said. take() acts for the first source of the chosen name alone; m_done holds
 * back later calls and is what replaced() answers.
 */
#pragma once

#include "Appeared.h"
#include "TestFiles.h"

#include "platform/fs/PosixFileSystem.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

// The real service, but just before the listed file of that name is placed, another
// program puts something else under its name: the list still says it is a regular
// file, as a list read a while ago does.
class ReplacingFileSystem : public PosixFileSystem
{
public:
    ReplacingFileSystem(Appeared appeared, const QByteArray &name, const QByteArray &kind,
                        const QByteArray &elsewhere)
        : m_appeared(std::move(appeared)), m_name(name), m_kind(kind), m_elsewhere(elsewhere)
    {
    }
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        take(source);
        return PosixFileSystem::moveFile(source, folder, replace);
    }
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed) override
    {
        take(source);
        return PosixFileSystem::moveFileIfAbsent(source, folder, listed);
    }
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        take(source);
        return PosixFileSystem::copyFile(source, folder, replace);
    }

    bool replaced() const { return m_done; }

private:
    void take(const QByteArray &source)
    {
        // The leading '/' ties the match to the whole last path component, so "b.txt" does not
        // match /src/ab.txt.
        if (m_done || !source.endsWith('/' + m_name))
            return;
        m_done = true;
        // A kind that matches no branch creates nothing, yet the call still counts as done and is
        // reported to m_appeared.
        if (m_kind == "empty folder") {
            ::mkdir(source.constData(), 0755);
        } else if (m_kind == "folder with a file") {
            ::mkdir(source.constData(), 0755);
            writeFile(source + "/inside.txt", "a file inside the folder");
        } else if (m_kind == "FIFO") {
            ::mkfifo(source.constData(), 0644);
        } else if (m_kind == "link to a file elsewhere") {
            ::symlink((m_elsewhere + "/victim").constData(), source.constData());
        } else if (m_kind == "link to a folder") {
            ::symlink(m_elsewhere.constData(), source.constData());
        } else if (m_kind == "device node") {
            ::mknod(source.constData(), S_IFCHR | 0666, makedev(1, 3)); // as /dev/null
        } else if (m_kind == "socket") {
            ::mknod(source.constData(), S_IFSOCK | 0644, 0);
        }
        m_appeared(source);
    }

    Appeared m_appeared;
    QByteArray m_name;
    QByteArray m_kind;
    // Used as a folder: with /t/other, the file link leads to /t/other/victim and the folder link
    // to /t/other itself.
    QByteArray m_elsewhere;
    bool m_done = false;
};
