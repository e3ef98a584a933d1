/*
 * Waits for a worker thread's done flag: first 20 ms quietly, then in rounds of 15 ms that also
 * run the event loop when called on its thread. Each round compares the heartbeat with the last
 * count seen, so a slow call that keeps beating is waited for without limit, while a silent one
 * ends in FsError.
 */
#include "platform/fs/VolumeCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

namespace {

// Most calls answer at once; only a slower one lets the event loop run.
constexpr std::chrono::milliseconds quietWait{20};
// Short enough that the windows repaint at a steady rate while we wait.
constexpr std::chrono::milliseconds paintWait{15};

bool isEventLoopThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void waitForVolume(VolumeCallState &state, const QByteArray &path)
{
    QElapsedTimer silence;
    silence.start();
    std::unique_lock lock(state.mutex);
    if (state.answered.wait_for(lock, quietWait, [&] { return state.done; }))
        return;
    const bool paints = isEventLoopThread();
    quint64 lastBeat = state.heartbeat.count();
    for (;;) {
        if (paints) {
            // Events run unlocked: the worker needs this mutex to set done, and isDone, if called
            // from an event handler, would lock it again on this thread.
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
        }
        if (state.answered.wait_for(lock, paintWait, [&] { return state.done; }))
            return;
        const quint64 beat = state.heartbeat.count();
        if (beat != lastBeat) {
            lastBeat = beat;
            silence.restart();
        } else if (silence.elapsed() >= volumePatienceMs) {
            throw FsError(ErrDeviceUnavailable, path,
                          QCoreApplication::translate(
                              "VolumeCall", "Device unavailable: the volume does not answer"));
        }
    }
}
