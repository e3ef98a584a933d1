#pragma once

#include "platform/fs/MoveSession.h"

class MoveBatch;
class PosixFileSystem;

// The session of a run on PosixFileSystem: the moves pending in its batch.
class PosixMoveSession : public MoveSession
{
public:
    PosixMoveSession(PosixFileSystem &fileSystem, MoveBatch &batch);
    // Takes back what is still pending, and the file system forgets the run's folders.
    ~PosixMoveSession() override;

    qsizetype pendingCount() const override;
    bool isDue() const override;
    FinishedMoves finish() override;
    std::vector<FinishedMoves> takeEnded() override;

private:
    PosixFileSystem &m_fileSystem;
    MoveBatch &m_batch;
};
