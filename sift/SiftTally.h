#pragma once

#include <QtGlobal>

// The counts of one run; they start at zero and die with the run.
struct SiftTally
{
    qint64 moved = 0;
    qint64 copied = 0;
    qint64 skipped = 0;
    qint64 overwritten = 0; // also counted in moved or copied
    qint64 foldersCreated = 0;

    bool operator==(const SiftTally &) const = default;
};
