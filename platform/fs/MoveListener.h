#pragma once

#include <QtGlobal>

// Hears of the moves a file system leaves unfinished for a while (FileSystem::batchMoves):
// the copy stands complete under its name, the source still stands, until the batch the
// move belongs to is finished.
class MoveListener
{
public:
    virtual ~MoveListener() = default;

    // The move being made is left unfinished. Told before the move returns.
    virtual void moveLeftUnfinished() = 0;
    // The moves left unfinished have ended, in the order they were made: the first finished
    // of them are done, the rest were taken back (their copies gone, a file they replaced
    // back in place), and the failure that stopped them is thrown next.
    virtual void movesEnded(qsizetype finished) = 0;
};
