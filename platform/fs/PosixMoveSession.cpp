/*
 * Hands a run's questions and its finishing to the batch it was given, and ends the run on the
 * file system when destroyed, so both must outlive the session.
 */
#include "platform/fs/PosixMoveSession.h"

#include "platform/fs/MoveBatch.h"
#include "platform/fs/PosixFileSystem.h"

PosixMoveSession::PosixMoveSession(PosixFileSystem &fileSystem, MoveBatch &batch)
    : m_fileSystem(fileSystem), m_batch(batch)
{
}

PosixMoveSession::~PosixMoveSession()
{
    m_fileSystem.endRun();
}

qsizetype PosixMoveSession::pendingCount() const
{
    return m_batch.size();
}

bool PosixMoveSession::isDue() const
{
    return m_batch.isDue();
}

FinishedMoves PosixMoveSession::finish()
{
    return m_batch.finish();
}

std::vector<FinishedMoves> PosixMoveSession::takeEnded()
{
    return m_batch.takeEnded();
}
