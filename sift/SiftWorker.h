#pragma once

#include "platform/fs/LogTarget.h"
#include "sift/LogRelay.h"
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

class FileSystem;
class LogTarget;
class QThread;

// Runs a sift on a thread of its own while the thread that starts it goes on with its
// event loop; one run at a time, any number in turn. What the run writes into the log and
// how far it has come reach that thread in order, a frame's worth at a time, through a
// LogRelay; a message and the refresh at the end are handed to it while the run waits for
// them. Towards the run it is the observer; the real log and observer are only ever
// touched on the starting thread. A run still going when the application quits or the
// worker goes is abandoned: it stops at the next file, and what it would hand over and
// wait for is dropped.
class SiftWorker : public QObject, private SiftObserver
{
    Q_OBJECT
public:
    SiftWorker(LogTarget &log, SiftObserver &observer, QObject *parent = nullptr);
    // Abandons a run still going and waits for it to end, which takes the file at hand and
    // the moves left unfinished at most: it no longer waits on this thread.
    ~SiftWorker() override;

    // Lets tests act at a chosen point of a run: called on the run's thread with each
    // file's index before the file is sifted.
    using FileHook = std::function<void(qsizetype index)>;

    // Starts the run and returns at once; finished() follows its end. Not while a run
    // goes on.
    void start(SiftRequest request, std::unique_ptr<FileSystem> fileSystem, FileHook fileHook = {});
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
    // The run is asked to stop, and a wait in onStartingThread ends.
    void abandon();
    // Abandons a run still going, waits for its thread to end and hands on its last lines.
    void endThread();

    // SiftObserver, called by the run
    void showMessage(const QString &text) override;
    void runStarted(qsizetype fileCount) override;
    void fileStarting(qsizetype index) override;
    void fileProgress(qint64 copied, qint64 total) override;
    void runFinished() override;

    LogTarget &m_log;
    SiftObserver &m_observer;
    std::unique_ptr<QThread> m_thread;
    QTimer m_frame;
    SiftResult m_result;
    LogRelay m_relay;

    // What the run is asked: 0 to go on, SiftRun::applicationQuit once abandoned.
    std::atomic<int> m_interruption{0};

    QMutex m_mutex;
    QWaitCondition m_taskDone; // a task of onStartingThread ran, or the run was abandoned
    bool m_abandoned = false;  // guarded by m_mutex

    // The run's thread only:
    FileHook m_fileHook;
    RunProgress m_progress; // what each file weighs
    qsizetype m_fileIndex = -1;
};
