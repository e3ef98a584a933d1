#pragma once

#include "Appeared.h"

#include "platform/fs/PosixFileSystem.h"

#include <QtGlobal>

#include <unistd.h>

#include <utility>

// The real service, but once, just before a file is placed (after every look the run
// made), the owner of the letter folder renames it away and puts a link of theirs in
// its place. With linkLate that happens as a file bound for the letter folder is placed,
// and the link comes only once the service has opened the letter folder, as a user who
// flips it between a folder and a link may time it.
class SwappingFileSystem : public PosixFileSystem
{
public:
    SwappingFileSystem(Appeared appeared, const QByteArray &letterFolder,
                       const QByteArray &linkTarget, bool linkLate = false)
        : m_appeared(std::move(appeared)), m_letterFolder(letterFolder), m_linkTarget(linkTarget),
          m_linkLate(linkLate)
    {
    }
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        swap(folder);
        return PosixFileSystem::moveFile(source, folder, replace);
    }
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed) override
    {
        swap(folder);
        return PosixFileSystem::moveFileIfAbsent(source, folder, listed);
    }
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        swap(folder);
        return PosixFileSystem::copyFile(source, folder, replace);
    }

    // The user's flip goes on whether the run opened the folder or not.
    void finishFlip()
    {
        if (m_linkPending) {
            m_linkPending = false;
            putLink();
        }
    }

protected:
    void folderOpened(const QByteArray &folder) override
    {
        if (m_linkPending && folder == m_letterFolder + '/') {
            m_linkPending = false;
            putLink();
        }
    }

private:
    void swap(const QByteArray &folder)
    {
        // The late link waits for a file bound for the letter folder, which the run then
        // found standing.
        if (m_swapped || (m_linkLate && folder != m_letterFolder + '/'))
            return;
        m_swapped = true;
        const QByteArray away = m_letterFolder + ".away";
        if (::rename(m_letterFolder.constData(), away.constData()) != 0)
            qFatal("cannot swap the letter folder");
        m_appeared(away);
        if (m_linkLate)
            m_linkPending = true;
        else
            putLink();
    }
    void putLink()
    {
        if (::symlink(m_linkTarget.constData(), m_letterFolder.constData()) != 0 ||
            ::lchown(m_letterFolder.constData(), 1000, 1000) != 0)
            qFatal("cannot put the link in the letter folder's place");
        m_appeared(m_letterFolder);
    }

    Appeared m_appeared;
    QByteArray m_letterFolder;
    QByteArray m_linkTarget;
    bool m_linkLate = false;
    bool m_swapped = false;
    bool m_linkPending = false;
};
