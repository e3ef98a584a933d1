#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/JournalFile.h"
#include "sift/JournalRecord.h"

#include <QByteArray>

#include <optional>

struct SiftRequest;

// A run's journal, written ahead: each change's intent is on disk before the change is
// made, its outcome after, so that undo can tell from it and the disk what the run did,
// wherever a crash stopped it. Where the request names no journal (or only previews),
// every call does nothing. The file is made at the first record, so that a journal that
// cannot be made stops the run before its first change. An intent that cannot be written
// throws FsError, and the change is not made; an outcome that cannot be written (its
// change is made) throws at the next intent, so that the run logs what it did.
class Journal
{
public:
    explicit Journal(const SiftRequest &request);

    bool isOn() const { return m_on; }

    void folderIntended(const QByteArray &path);
    void folderMade(const QByteArray &path);
    // A file is about to be placed at folder + name (folder ends in "/").
    void placeIntended(const QByteArray &source, const QByteArray &folder, const QByteArray &name,
                       bool replace);
    void placed(const QByteArray &folder, const QByteArray &name);
    void keepIntended(const QByteArray &target, const QByteArray &backup);
    void kept(const QByteArray &target, const QByteArray &backup, bool asLink);
    void skipped(const QByteArray &source, const QByteArray &folder, const QByteArray &name);
    // The run is at its end: an outcome that could not be written fails it now.
    void throwPending() const;

private:
    void write(const JournalRecord &record);
    void writeOutcome(const JournalRecord &record);
    // The path from the root: undo may run from another folder.
    QByteArray absolute(const QByteArray &path) const;

    const bool m_on;
    const bool m_move;
    const QByteArray m_path;
    QByteArray m_workingFolder;
    std::optional<JournalFile> m_file;
    // An outcome that could not be written: the next intent fails with it.
    std::optional<FsError> m_failure;
};
