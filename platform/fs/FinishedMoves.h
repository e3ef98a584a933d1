#pragma once

#include "platform/fs/FsError.h"

#include <QStringList>

#include <optional>

// What finishing the moves left pending came to, in the order they were made: the first
// finished of them are done; where one failed, failure says why, and it and those after
// it were taken back (their copies gone, a file they replaced back in place) but for
// what notTakenBack names, which failure's message tells too.
struct FinishedMoves
{
    qsizetype finished = 0;
    std::optional<FsError> failure;
    QStringList notTakenBack;
};
