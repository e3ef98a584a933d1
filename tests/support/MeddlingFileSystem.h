#pragma once

#include "TestFiles.h"

#include "platform/fs/MoveSession.h"
#include "platform/fs/PosixFileSystem.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

// What another program does at the destination while a move waits in its batch, its
// copy in place and its source standing.
enum class Meddling
{
    NameTaken,     // another run renames its own copy over the name
    FolderRenamed, // the letter folder renamed away, a new one made with a file of the name
    FolderLinked,  // the letter folder renamed away, a link to another folder in its place
};

// The real service, but before the moves waiting in a batch finish, another program
// meddles with the destination, and the source's read-only view makes every unlink
// of a source fail (EROFS): the waiting moves are taken back.
class MeddlingFileSystem : public PosixFileSystem
{
public:
    MeddlingFileSystem(Meddling meddling, const QByteArray &destination, const QByteArray &source,
                       const QByteArray &others)
        : m_meddling(meddling), m_destination(destination), m_source(source), m_others(others)
    {
    }
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        const FileId id = PosixFileSystem::moveFile(source, folder, replace);
        m_moved = true;
        return id;
    }
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed) override
    {
        const std::optional<FileId> id = PosixFileSystem::moveFileIfAbsent(source, folder, listed);
        m_moved = true;
        return id;
    }
    std::unique_ptr<MoveSession> startRun(MoveBatching batching, CopyProgress progress) override
    {
        return std::make_unique<Session>(*this,
                                         PosixFileSystem::startRun(batching, std::move(progress)));
    }

    bool meddled() const { return m_meddled; }

private:
    // The real session, but the first time the run asks about its pending moves after a
    // move, the meddling comes first.
    class Session : public MoveSession
    {
    public:
        Session(MeddlingFileSystem &fileSystem, std::unique_ptr<MoveSession> real)
            : m_fileSystem(fileSystem), m_real(std::move(real))
        {
        }
        qsizetype pendingCount() const override { return m_real->pendingCount(); }
        bool isDue() const override
        {
            m_fileSystem.meddleOnce();
            return m_real->isDue();
        }
        FinishedMoves finish() override
        {
            m_fileSystem.meddleOnce();
            return m_real->finish();
        }
        std::vector<FinishedMoves> takeEnded() override { return m_real->takeEnded(); }

    private:
        MeddlingFileSystem &m_fileSystem;
        std::unique_ptr<MoveSession> m_real;
    };

    void meddleOnce()
    {
        if (m_moved && !m_done) {
            m_done = true;
            m_meddled = meddle();
        }
    }
    bool meddle()
    {
        const QByteArray folder = m_destination + "/A";
        bool done = true;
        if (m_meddling == Meddling::NameTaken) {
            writeFile(folder + "/.another-run", m_others);
            done = ::rename((folder + "/.another-run").constData(),
                            (folder + "/avocado.txt").constData()) == 0;
        } else {
            done = ::rename(folder.constData(), (folder + "-away").constData()) == 0;
            if (m_meddling == Meddling::FolderRenamed) {
                makeFolder(folder);
                writeFile(folder + "/avocado.txt", m_others);
            } else {
                done = done && ::symlink("elsewhere", folder.constData()) == 0;
            }
        }
        return done && ::mount(nullptr, m_source.constData(), nullptr,
                               MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    Meddling m_meddling;
    QByteArray m_destination;
    QByteArray m_source;
    QByteArray m_others;
    bool m_moved = false;
    bool m_done = false;
    bool m_meddled = false;
};
