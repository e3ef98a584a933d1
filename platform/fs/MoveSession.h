#pragma once

#include "platform/fs/FinishedMoves.h"

#include <vector>

// One run's moves across devices, which a file system may leave pending (the copy
// complete under its name, the source still there) to finish them in batches. A run asks
// for one (FileSystem::startRun) and ends it before its file system goes. This one leaves
// nothing pending: every move has finished when it returns.
class MoveSession
{
public:
    MoveSession() = default;
    MoveSession(const MoveSession &) = delete;
    MoveSession &operator=(const MoveSession &) = delete;
    // A file system's session takes back what is still pending: the last resort of a run
    // that ends without finishing them.
    virtual ~MoveSession() = default;

    // How many moves are pending now. A move that returns with this one more is pending.
    virtual qsizetype pendingCount() const { return 0; }
    // Whether the pending moves should finish now: their batch is full, or has waited long
    // enough that their log lines should be shown.
    virtual bool isDue() const { return false; }
    // Finishes every pending move; returns what it came to. Never throws.
    virtual FinishedMoves finish() { return {}; }
    // The pending moves a call finished before it went on (a rename that works, a folder
    // made, a batch full), in order, since the last time asked. Where one of them failed,
    // that call threw its failure.
    virtual std::vector<FinishedMoves> takeEnded() { return {}; }
};
