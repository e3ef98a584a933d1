#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/UniqueFd.h"
#include "sift/JournalRecord.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class FileSystem;

struct UndoResult
{
    int undone = 0;  // changes taken back
    int refused = 0; // files (or folders) left as they are, each said why
    // The journal could not be read or does not read as one: nothing was done.
    std::optional<FsError> failure;
};

// Takes back what a run's journal says the run did, in reverse order: every moved file
// back where it was (never over a name that is taken), every copy removed, every old
// file a backup kept put back, every letter folder the run made removed if empty. Only
// what the journal and the disk together prove to be the run's is touched: a file that
// changed since, an old place that is taken, an entry the journal does not match are
// each refused and said so, and left where they are. What is already undone is passed
// over, so undo can be run again after it was interrupted.
class Undo
{
public:
    using Output = std::function<void(const QString &line)>;
    Undo(FileSystem &fileSystem, Output output);

    UndoResult run(const QByteArray &journalPath);

private:
    // One change the run set out to make: its intent and, where it was made, its outcome.
    struct Step
    {
        JournalRecord intent;
        std::optional<JournalRecord> outcome;
        bool skippedAfter = false; // the placement was given up: a skip followed
        bool backedUp = false;     // an overwrite whose old file was kept
    };

    std::optional<FsError> readSteps(const QByteArray &journalPath);
    void undoFolder(const Step &step);
    void undoPlacement(const Step &step);
    void undoMove(const Step &step);
    void undoCopy(const Step &step);
    void undoBackup(const Step &step);
    void done(const QString &line);
    void refuse(const QByteArray &path, const QString &reason);

    FileSystem &m_fileSystem;
    Output m_output;
    std::vector<Step> m_steps;
    UndoResult m_result;
    // The journal's lock, held while undo works.
    UniqueFd m_lock;
};
