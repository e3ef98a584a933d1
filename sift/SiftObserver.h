#pragma once

#include <QString>

// What a run reports to the one who started it.
class SiftObserver
{
public:
    virtual ~SiftObserver() = default;

    // A message the user must acknowledge before the run goes on (or ends).
    virtual void showMessage(const QString &text) = 0;
    virtual void runStarted(qsizetype fileCount) { Q_UNUSED(fileCount); }
    virtual void fileStarting(qsizetype index) { Q_UNUSED(index); }
    // How far the copy of the current file's bytes has come: copied of total.
    virtual void fileProgress(qint64 copied, qint64 total)
    {
        Q_UNUSED(copied);
        Q_UNUSED(total);
    }
    // How far the run as a whole has come, 0 to 1: the files done and the bytes of the one
    // at hand, weighed by size where the run copies bytes.
    virtual void runProgressed(double done) { Q_UNUSED(done); }
    // The run reached its summary: lists showing source and destination are refreshed.
    virtual void runFinished() {}
};
