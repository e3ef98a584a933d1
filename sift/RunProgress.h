#pragma once

#include "sift/SiftRequest.h"

#include <QtGlobal>

#include <vector>

// How far a run has come, 0 to 1, from the file at hand and the bytes copied of it. Where
// the run copies bytes (a copy, a move to another device) each file weighs its size, so
// one big file among many small ones takes its share of the bar; a move within one
// volume is a rename per file, and each file weighs the same.
class RunProgress
{
public:
    // Each of fileCount files weighs the same.
    explicit RunProgress(qsizetype fileCount = 0);

    // Reads what the run will copy: a look at each listed file's size where it copies
    // bytes. Takes its time on a slow volume, so it is called on the run's thread.
    static RunProgress forRequest(const SiftRequest &request);

    bool weighsBytes() const { return !m_before.empty(); }
    // The position before the file at index, with copied of its total bytes done.
    double position(qsizetype index, qint64 copied = 0, qint64 total = 0) const;

private:
    qsizetype m_fileCount = 0;
    // Where bytes are weighed: the bytes of the files before each, and all of them last.
    std::vector<qint64> m_before;
};
