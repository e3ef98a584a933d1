#pragma once

#include "platform/fs/FsError.h"
#include "sift/SiftRequest.h"
#include "sift/SiftTally.h"

#include <optional>

class FileSystem;
class LogTarget;
class SiftObserver;

enum class SiftOutcome
{
    NoFiles,
    Completed,
    Failed
};

struct SiftResult
{
    SiftOutcome outcome = SiftOutcome::NoFiles;
    SiftTally tally;
    // What stopped a failed run: the path and the reason behind its message.
    std::optional<FsError> failure;
};

// Routes every listed file into the letter folder of its first character.
class SiftRun
{
public:
    SiftRun(FileSystem &fileSystem, LogTarget &log, SiftObserver &observer);

    SiftResult run(const SiftRequest &request);

private:
    FileSystem &m_fileSystem;
    LogTarget &m_log;
    SiftObserver &m_observer;
};
