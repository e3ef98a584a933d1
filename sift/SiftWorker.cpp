#include "sift/SiftWorker.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/LogTarget.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// About one frame: the log and the bar catch up as often as the screen can show it.
constexpr int frameMs = 16;
} // namespace

SiftWorker::SiftWorker(LogTarget &log, SiftObserver &observer, QObject *parent)
    : QObject(parent), m_log(log), m_observer(observer)
{
    m_frame.setInterval(frameMs);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &SiftWorker::deliver);
    // The application's loop has ended (a session that ends quits it) and this thread
    // hands nothing on any more: the run stops at the file at hand before the program
    // ends, whether or not this worker is ever deleted.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &SiftWorker::endThread);
}

SiftWorker::~SiftWorker()
{
    endThread();
}

void SiftWorker::endThread()
{
    if (!m_thread)
        return;
    if (!m_thread->isFinished())
        abandon();
    m_thread->wait();
    m_frame.stop();
    // The last lines, the interrupted one among them, still reach the log.
    deliver();
}

void SiftWorker::abandon()
{
    m_interruption.store(SiftRun::applicationQuit, std::memory_order_relaxed);
    // Asked the Qt way as well, for code of its own that runs on the thread.
    m_thread->requestInterruption();
    const QMutexLocker lock(&m_mutex);
    m_abandoned = true;
    m_taskDone.wakeAll();
}

void SiftWorker::start(SiftRequest request, std::unique_ptr<FileSystem> fileSystem,
                       FileHook fileHook)
{
    Q_ASSERT(!isRunning());
    if (m_thread) {
        // The run before: its thread has ended; only the object is left.
        m_thread->wait();
        m_thread.reset();
    }
    m_relay.reset(m_log.length());
    m_interruption.store(0, std::memory_order_relaxed);
    m_abandoned = false;
    m_fileHook = std::move(fileHook);
    m_fileIndex = -1;
    m_result = SiftResult();
    m_thread.reset(QThread::create(
        [this, request = std::move(request), fileSystem = std::move(fileSystem)]() mutable {
            // Taken out of the capture so that the names, often the last copy once the
            // lists are refreshed, are freed here and not on the starting thread.
            const SiftRequest work = std::move(request);
            // The sizes are read here, before the first copy, not on the starting thread:
            // a slow volume holds up only the run.
            m_progress = RunProgress::forRequest(work);
            SiftRun run(*fileSystem, m_relay, *this);
            run.watchInterruption(&m_interruption);
            m_result = run.run(work);
        }));
    m_thread->setObjectName(QStringLiteral("sift"));
    connect(m_thread.get(), &QThread::finished, this, [this] {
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
    m_relay.deliver(m_log, m_observer);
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

void SiftWorker::showMessage(const QString &text)
{
    onStartingThread([&] { m_observer.showMessage(text); });
}

void SiftWorker::runStarted(qsizetype fileCount)
{
    m_relay.runStarted(fileCount);
}

void SiftWorker::fileStarting(qsizetype index)
{
    m_fileIndex = index;
    m_relay.fileStarting(index, m_progress.position(index));
    if (m_fileHook)
        m_fileHook(index);
}

void SiftWorker::fileProgress(qint64 copied, qint64 total)
{
    m_relay.fileProgress(copied, total, m_progress.position(m_fileIndex, copied, total));
}

void SiftWorker::runFinished()
{
    onStartingThread([&] { m_observer.runFinished(); });
}
