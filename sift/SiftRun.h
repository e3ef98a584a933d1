#pragma once

#include "platform/fs/FsError.h"
#include "sift/SiftRequest.h"
#include "sift/SiftTally.h"

#include <atomic>
#include <optional>

class FileSystem;
class LogTarget;
class SiftObserver;

enum class SiftOutcome
{
    NoFiles,
    Completed,
    Failed,
    // Asked to stop: the moves at hand were finished, the files after them left alone.
    Interrupted,
    // The source or the destination is a folder of the operating system: nothing was done.
    Refused
};

struct SiftResult
{
    SiftOutcome outcome = SiftOutcome::NoFiles;
    SiftTally tally;
    // What stopped a failed run: the path and the reason behind its message.
    std::optional<FsError> failure;
    // What stopped an interrupted run: a signal's number, or SiftRun::applicationQuit.
    int interruption = 0;
};

// Routes every listed file into the letter folder of its first character.
class SiftRun
{
public:
    SiftRun(FileSystem &fileSystem, LogTarget &log, SiftObserver &observer);

    SiftResult run(const SiftRequest &request);

    // The interruption of a run whose application quits (a signal's number otherwise).
    static constexpr int applicationQuit = -1;
    // The run looks at interruption before each file; once it is not 0 the run finishes
    // the moves at hand, logs that it was interrupted and ends. It may be set from any
    // thread or from a signal handler: the atomic is lock-free.
    void watchInterruption(const std::atomic<int> *interruption);
    // What the interrupted line names for it: "SIGINT", or the quit.
    static QString interruptionCause(int interruption);

private:
    FileSystem &m_fileSystem;
    LogTarget &m_log;
    SiftObserver &m_observer;
    const std::atomic<int> *m_interruption = nullptr;
};
