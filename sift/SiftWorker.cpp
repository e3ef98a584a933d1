#include "sift/SiftWorker.h"

#include "platform/fs/FileSystem.h"

#include <QThread>

namespace {
// About one frame: the log and the bar catch up as often as the screen can show it.
constexpr int frameMs = 16;

SiftWorker::FileHook &fileHook()
{
    static SiftWorker::FileHook hook;
    return hook;
}
} // namespace

void SiftWorker::setFileHook(FileHook hook)
{
    fileHook() = std::move(hook);
}

SiftWorker::SiftWorker(LogTarget &log, SiftObserver &observer, QObject *parent)
    : QObject(parent), m_log(log), m_observer(observer)
{
    m_frame.setInterval(frameMs);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &SiftWorker::deliver);
}

SiftWorker::~SiftWorker()
{
    if (m_thread) {
        // Still running once the loop that waited for it has ended: the application quits
        // (a session that ends quits it), and this thread will hand nothing on any more.
        if (!m_thread->isFinished())
            abandon();
        m_thread->wait();
        delete m_thread;
        // The last lines, the interrupted one among them, still reach the log.
        deliver();
    }
}

void SiftWorker::abandon()
{
    m_interruption.store(SiftRun::applicationQuit, std::memory_order_relaxed);
    // Told the Qt way as well, for code of its own that runs on the thread.
    m_thread->requestInterruption();
    const QMutexLocker lock(&m_mutex);
    m_abandoned = true;
    m_taskDone.wakeAll();
}

void SiftWorker::start(SiftRequest request, std::unique_ptr<FileSystem> fileSystem)
{
    Q_ASSERT(!m_thread);
    m_length = m_log.length();
    m_thread = QThread::create(
        [this, request = std::move(request), fileSystem = std::move(fileSystem)]() mutable {
            // Taken out of the capture so that the names, often the last copy once the
            // lists are refreshed, are freed here and not on the starting thread.
            const SiftRequest work = std::move(request);
            // The sizes are read here, before the first copy, not on the starting thread:
            // a slow volume holds up only the run.
            m_progress = RunProgress::forRequest(work);
            SiftRun run(*fileSystem, *this, *this);
            run.watchInterruption(&m_interruption);
            m_result = run.run(work);
        });
    m_thread->setObjectName(QStringLiteral("sift"));
    connect(m_thread, &QThread::finished, this, [this] {
        m_frame.stop();
        deliver();
        emit finished();
    });
    m_frame.start();
    m_thread->start();
}

bool SiftWorker::isRunning() const
{
    return m_thread && !m_thread->isFinished();
}

void SiftWorker::deliver()
{
    Pending pending;
    {
        const QMutexLocker lock(&m_mutex);
        pending = std::move(m_pending);
        // Where the run stands stays known; only the news is taken.
        m_pending = Pending();
        m_pending.index = pending.index;
        m_pending.copied = pending.copied;
        m_pending.total = pending.total;
        m_pending.position = pending.position;
    }
    if (pending.fileCount >= 0)
        m_observer.runStarted(pending.fileCount);
    for (const LogWrite &write : pending.writes) {
        if (write.chopped > 0)
            m_log.chop(write.chopped);
        else
            m_log.append(write.text);
    }
    // Only the last caret counts: a caret placed earlier is moved again later, and one
    // placed before a chop is where it would be after it, as the log clamps it.
    if (pending.caret >= 0)
        m_log.setCaret(pending.caret);
    if (pending.progressed) {
        m_observer.fileStarting(pending.index);
        if (pending.total > 0)
            m_observer.fileProgress(pending.copied, pending.total);
        m_observer.runProgressed(pending.position);
    }
}

void SiftWorker::onStartingThread(const std::function<void()> &task)
{
    // Not a blocking queued call: the starting thread may be waiting for this one to end.
    // Abandoning happens on the starting thread and never while a task runs, so a task
    // either runs whole, this thread waiting, or never.
    QMutexLocker lock(&m_mutex);
    if (m_abandoned)
        return;
    bool done = false;
    QMetaObject::invokeMethod(
        this,
        [this, &task, &done] {
            {
                const QMutexLocker lock(&m_mutex);
                if (m_abandoned)
                    return;
            }
            deliver();
            task();
            const QMutexLocker lock(&m_mutex);
            done = true;
            m_taskDone.wakeAll();
        },
        Qt::QueuedConnection);
    while (!done && !m_abandoned)
        m_taskDone.wait(&m_mutex);
}

void SiftWorker::append(const QString &text)
{
    if (text.isEmpty())
        return;
    m_length += text.size();
    const QMutexLocker lock(&m_mutex);
    std::vector<LogWrite> &writes = m_pending.writes;
    if (writes.empty() || writes.back().chopped > 0)
        writes.push_back(LogWrite{text, 0});
    else
        writes.back().text += text;
}

void SiftWorker::chop(qsizetype count)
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
    if (count > 0) {
        if (!writes.empty())
            writes.back().chopped += count;
        else
            writes.push_back(LogWrite{QString(), count});
    }
}

void SiftWorker::setCaret(qsizetype position)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.caret = position;
}

void SiftWorker::showMessage(const QString &text)
{
    onStartingThread([&] { m_observer.showMessage(text); });
}

void SiftWorker::runStarted(qsizetype fileCount)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.fileCount = fileCount;
}

void SiftWorker::fileStarting(qsizetype index)
{
    {
        const QMutexLocker lock(&m_mutex);
        m_pending.index = index;
        m_pending.copied = 0;
        m_pending.total = 0;
        m_pending.position = m_progress.position(index);
        m_pending.progressed = true;
    }
    if (fileHook())
        fileHook()(index);
}

void SiftWorker::fileProgress(qint64 copied, qint64 total)
{
    const QMutexLocker lock(&m_mutex);
    m_pending.copied = copied;
    m_pending.total = total;
    m_pending.position = m_progress.position(m_pending.index, copied, total);
    m_pending.progressed = true;
}

void SiftWorker::runFinished()
{
    onStartingThread([&] { m_observer.runFinished(); });
}
