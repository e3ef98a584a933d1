#pragma once

#include "platform/fs/LogTarget.h"
#include "sift/RunProgress.h"
#include "sift/SiftObserver.h"
#include "sift/SiftRequest.h"
#include "sift/SiftRun.h"

#include <QMutex>
#include <QObject>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class FileSystem;
class QThread;

// Runs a sift on a thread of its own while the thread that starts it goes on with its
// event loop. What the run writes into the log and how far it has come reach that
// thread in order, a frame's worth at a time; a message and the refresh at the end are
// handed to it while the run waits for them. Towards the run it is the log and the
// observer; the real ones are only ever touched on the starting thread. A run still going
// when the worker goes (the application quits) is abandoned: it stops at the next file,
// and what it would hand over and wait for is dropped.
class SiftWorker : public QObject, private LogTarget, private SiftObserver
{
    Q_OBJECT
public:
    SiftWorker(LogTarget &log, SiftObserver &observer, QObject *parent = nullptr);
    // Abandons a run still going and waits for it to end, which takes the file at hand and
    // the moves left unfinished at most: it no longer waits on this thread.
    ~SiftWorker() override;

    void start(SiftRequest request, std::unique_ptr<FileSystem> fileSystem);

    // Lets tests act at a chosen point of a run: while set, it is called on the run's
    // thread with each file's index before the file is sifted. Empty: none.
    using FileHook = std::function<void(qsizetype index)>;
    static void setFileHook(FileHook hook);
    bool isRunning() const;
    // What the run came to; read after finished().
    SiftResult result() const { return m_result; }

signals:
    // The run has ended and everything it wrote has been handed on.
    void finished();

private:
    // Hands what came in since the last time to the log and the observer.
    void deliver();
    // Runs task on the starting thread after what came before it, and waits for it; once
    // the run is abandoned, neither.
    void onStartingThread(const std::function<void()> &task);
    // The run is told to stop, and a wait in onStartingThread ends.
    void abandon();

    // LogTarget, called by the run
    qsizetype length() const override { return m_length; }
    void append(const QString &text) override;
    void chop(qsizetype count) override;
    void setCaret(qsizetype position) override;

    // SiftObserver, called by the run
    void showMessage(const QString &text) override;
    void runStarted(qsizetype fileCount) override;
    void fileStarting(qsizetype index) override;
    void fileProgress(qint64 copied, qint64 total) override;
    void runFinished() override;

    // The log writes in order: runs of appended text, and chops between them.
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
        double position = 0; // of the whole run, 0 to 1
        bool progressed = false;
    };

    LogTarget &m_log;
    SiftObserver &m_observer;
    QThread *m_thread = nullptr;
    QTimer m_frame;
    SiftResult m_result;

    // What the run is asked: 0 to go on, SiftRun::applicationQuit once abandoned.
    std::atomic<int> m_interruption{0};

    mutable QMutex m_mutex;
    QWaitCondition m_taskDone; // a task of onStartingThread ran, or the run was abandoned
    bool m_abandoned = false;  // guarded by m_mutex
    Pending m_pending;         // guarded by m_mutex
    qsizetype m_length = 0;    // the log's length as the run has made it; the run's thread only
    RunProgress m_progress;    // what each file weighs; the run's thread only
};
