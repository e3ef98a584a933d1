#pragma once

#include "platform/fs/LogTarget.h"

#include <QMutex>

#include <vector>

class SiftObserver;

// What a run on a thread of its own writes into the log and how far it has come, kept
// until the thread that owns the real log and observer takes it. The run's thread writes;
// the owning thread calls deliver(), which hands on everything since the last call in
// the order it came, the log's writes merged: text appended and then chopped before a
// delivery never reaches the log.
class LogRelay : public LogTarget
{
public:
    // The run starts on a log of that length.
    void reset(qsizetype length);

    // LogTarget, called on the run's thread
    qsizetype length() const override { return m_length; }
    void append(const QString &text) override;
    void chop(qsizetype count) override;
    void setCaret(qsizetype position) override;

    // How far the run has come, called on the run's thread; position is of the whole run,
    // 0 to 1.
    void runStarted(qsizetype fileCount);
    void fileStarting(qsizetype index, double position);
    void fileProgress(qint64 copied, qint64 total, double position);

    // Hands what came since the last call to log and observer: the start, then the log's
    // writes and its last caret, then where the run is now.
    void deliver(LogTarget &log, SiftObserver &observer);

private:
    // The log's writes in order: runs of appended text, and chops between them.
    struct LogWrite
    {
        QString text;          // appended, when chopped is 0
        qsizetype chopped = 0; // characters taken off the end
    };
    struct Pending
    {
        std::vector<LogWrite> writes;
        qsizetype caret = -1;
        qsizetype fileCount = -1; // the run has started with that many files
        qsizetype index = -1;     // the file now being sifted
        qint64 copied = 0;
        qint64 total = 0;
        double position = 0;
        bool progressed = false;
    };

    QMutex m_mutex;
    Pending m_pending;      // guarded by m_mutex
    qsizetype m_length = 0; // the log's length as the run has made it; the run's thread only
};
