#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/MoveSession.h"
#include "platform/fs/PosixFileSystem.h"

#include <QList>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

// Moves on one device, each left unfinished as a move across devices may be, and finished
// two at a time, before a folder is made and at the end. Where told to, finishing fails
// at the n-th move of the run: the moves before it finish, it and those after it are
// taken back (renamed home) and the failure is thrown.
class BatchingFileSystem : public PosixFileSystem
{
public:
    explicit BatchingFileSystem(int failingMove = -1) : m_failingMove(failingMove) {}

    std::unique_ptr<MoveSession> startRun(MoveBatching batching, CopyProgress progress) override
    {
        m_batching = batching == MoveBatching::On;
        return std::make_unique<Session>(*this,
                                         PosixFileSystem::startRun(batching, std::move(progress)));
    }
    void createFolder(const QByteArray &path) override
    {
        if (!m_unfinished.isEmpty()) {
            m_ended.push_back(finish());
            if (m_ended.back().failure)
                throw *m_ended.back().failure;
        }
        PosixFileSystem::createFolder(path);
    }
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        const FileId id = PosixFileSystem::moveFile(source, folder, replace);
        leftUnfinished(source, folder);
        return id;
    }
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed) override
    {
        const std::optional<FileId> id = PosixFileSystem::moveFileIfAbsent(source, folder, listed);
        if (id)
            leftUnfinished(source, folder);
        return id;
    }

private:
    // The run's moves, pending two at a time.
    class Session : public MoveSession
    {
    public:
        Session(BatchingFileSystem &fileSystem, std::unique_ptr<MoveSession> real)
            : m_fileSystem(fileSystem), m_real(std::move(real))
        {
        }
        qsizetype pendingCount() const override { return m_fileSystem.m_unfinished.size(); }
        bool isDue() const override { return m_fileSystem.m_unfinished.size() >= 2; }
        FinishedMoves finish() override { return m_fileSystem.finish(); }
        std::vector<FinishedMoves> takeEnded() override
        {
            return std::exchange(m_fileSystem.m_ended, {});
        }

    private:
        BatchingFileSystem &m_fileSystem;
        std::unique_ptr<MoveSession> m_real;
    };

    FinishedMoves finish()
    {
        if (m_unfinished.isEmpty())
            return {};
        const qsizetype failing = m_failingMove - m_finished;
        const QList<std::pair<QByteArray, QByteArray>> moves = std::exchange(m_unfinished, {});
        if (failing < 0 || failing >= moves.size()) {
            m_finished += moves.size();
            return {moves.size(), std::nullopt, {}};
        }
        for (qsizetype i = failing; i < moves.size(); ++i) {
            if (::rename(moves[i].second.constData(), moves[i].first.constData()) != 0)
                qFatal("cannot take back %s", moves[i].second.constData());
        }
        return {failing,
                FsError(ErrDiskFull, moves[failing].first, QStringLiteral("cannot finish")),
                {}};
    }
    void leftUnfinished(const QByteArray &source, const QByteArray &folder)
    {
        if (m_batching)
            m_unfinished.append({source, folder + source.mid(source.lastIndexOf('/') + 1)});
    }

    bool m_batching = false;
    std::vector<FinishedMoves> m_ended;
    QList<std::pair<QByteArray, QByteArray>> m_unfinished; // source, target
    qsizetype m_finished = 0;
    qsizetype m_failingMove;
};
