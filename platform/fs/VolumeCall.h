#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/Heartbeat.h"

#include <QByteArray>
#include <QCoreApplication>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

// How long a volume may stay silent before it is taken as not answering.
constexpr int volumePatienceMs = 1000;

// What a call shares with the thread that makes it; it outlives whichever ends last.
struct VolumeCallState
{
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    Heartbeat heartbeat;
};

// Waits until the call is done. On the thread of the application's event loop the
// windows keep painting meanwhile, user input held back until the wait ends. Throws
// FsError 68 naming path when the call stays silent for volumePatienceMs.
void waitForVolume(VolumeCallState &state, const QByteArray &path);

// The answer to a question put to a volume on a thread of its own.
template <typename T> struct VolumeAnswer : VolumeCallState
{
    std::optional<T> value;
    std::exception_ptr error;

    bool isDone()
    {
        const std::lock_guard lock(mutex);
        return done;
    }
    // The result once done, or what the work threw.
    T take()
    {
        const std::lock_guard lock(mutex);
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

// Starts work on a thread of its own and returns at once. work must own everything
// it uses (capture by value): it may outlive whoever asked.
template <typename T>
std::shared_ptr<VolumeAnswer<T>> askVolume(const QByteArray &path,
                                           std::function<T(Heartbeat &)> work)
{
    auto answer = std::make_shared<VolumeAnswer<T>>();
    try {
        std::thread([answer, work = std::move(work)] {
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value.emplace(work(answer->heartbeat));
            } catch (...) {
                // Carried over to whoever takes the answer, who rethrows it.
                error = std::current_exception();
            }
            {
                const std::lock_guard lock(answer->mutex);
                answer->value = std::move(value);
                answer->error = error;
                answer->done = true;
            }
            answer->answered.notify_all();
        }).detach();
    } catch (const std::system_error &failure) {
        throw FsError(ErrPathFileAccess, path,
                      QCoreApplication::translate("VolumeCall", "cannot start a thread: %1")
                          .arg(failure.what()));
    }
    return answer;
}

// Runs work on a thread of its own and returns its result, or throws what it threw.
// A volume that stops answering then holds up that thread alone: the caller gets
// FsError 68 after volumePatienceMs, and the late answer is dropped.
template <typename T> T callVolume(const QByteArray &path, std::function<T(Heartbeat &)> work)
{
    const auto answer = askVolume<T>(path, std::move(work));
    waitForVolume(*answer, path);
    return answer->take();
}
