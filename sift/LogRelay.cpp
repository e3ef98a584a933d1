/*
 * Gathers a run's log writes and progress under a mutex and replays them on another thread. The
 * run's calls only change m_pending; deliver() takes it and calls the real log and observer.
 * m_length counts undelivered text too, so chop() can clamp without asking the log, provided
 * reset() was given the log's length first.
 */
#include "sift/LogRelay.h"

#include "sift/SiftObserver.h"

void LogRelay::reset(qsizetype length)
{
    const QMutexLocker lock(&m_mutex);
    m_pending = Pending();
    m_length = length;
}

void LogRelay::append(const QString &text)
{
    if (text.isEmpty())
        return;
    m_length += text.size();
    const QMutexLocker lock(&m_mutex);
    std::vector<LogWrite> &writes = m_pending.writes;
    // Text added to a chop would be lost, as deliver() reads only the count there.
    if (writes.empty() || writes.back().chopped > 0)
        writes.push_back(LogWrite{text, 0});
    else
        writes.back().text += text;
}

void LogRelay::chop(qsizetype count)
{
    count = qBound(qsizetype(0), count, m_length);
    if (count == 0)
        return;
    m_length -= count;
    const QMutexLocker lock(&m_mutex);
    std::vector<LogWrite> &writes = m_pending.writes;
    // Text not handed on yet is simply taken back.
    while (count > 0 && !writes.empty() && writes.back().chopped == 0) {
        QString &text = writes.back().text;
        const qsizetype taken = qMin(count, text.size());
        text.chop(taken);
        count -= taken;
        if (text.isEmpty())
            writes.pop_back();
    }
    // The rest reaches into text the log already has: with "abcde" pending, chop(7) drops that
    // entry and records a chop of 2. Any entry left is a chop, so counts add up.
    if (count > 0) {
        if (!writes.empty())
            writes.back().chopped += count;
        else
            writes.push_back(LogWrite{QString(), count});
    }
}

void LogRelay::setCaret(qsizetype position)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.caret = position;
}

void LogRelay::runStarted(qsizetype fileCount)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.fileCount = fileCount;
}

void LogRelay::fileStarting(qsizetype index, double position)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.index = index;
    m_pending.copied = 0;
    m_pending.total = 0;
    m_pending.position = position;
    m_pending.progressed = true;
}

void LogRelay::fileProgress(qint64 copied, qint64 total, double position)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.copied = copied;
    m_pending.total = total;
    m_pending.position = position;
    m_pending.progressed = true;
}

void LogRelay::deliver(LogTarget &log, SiftObserver &observer)
{
    Pending pending;
    {
        // Held only for the taking, so the run need not wait while log and observer work.
        const QMutexLocker lock(&m_mutex);
        pending = std::move(m_pending);
        // Where the run is stays known; only what is new is taken.
        m_pending = Pending();
        // fileProgress() sets no index: without this, a delivery in mid-file would announce file
        // -1.
        m_pending.index = pending.index;
        m_pending.copied = pending.copied;
        m_pending.total = pending.total;
        m_pending.position = pending.position;
    }
    if (pending.fileCount >= 0)
        observer.runStarted(pending.fileCount);
    for (const LogWrite &write : pending.writes) {
        if (write.chopped > 0)
            log.chop(write.chopped);
        else
            log.append(write.text);
    }
    // Only the last caret counts: a caret placed earlier is moved again later, and one
    // placed before a chop is where it would be after it, as the log clamps it.
    if (pending.caret >= 0)
        log.setCaret(pending.caret);
    if (pending.progressed) {
        // Repeated for the same file at each delivery with progress.
        observer.fileStarting(pending.index);
        if (pending.total > 0)
            observer.fileProgress(pending.copied, pending.total);
        observer.runProgressed(pending.position);
    }
}
