#pragma once

#include "platform/fs/UniqueFd.h"

#include <QByteArray>

// A file that only grows, line by line, each line on disk (fdatasync) before append
// returns: what it says stays said through a crash. It is made new, never taken over:
// an existing file of that name is refused rather than replaced or added to. It is
// locked (flock) while it is open, so that an undo can tell a run still writing it.
class JournalFile
{
public:
    // Makes the file, its name synced into its folder. Throws FsError.
    explicit JournalFile(const QByteArray &path);
    // Writes line (which ends in its line feed) and waits for the disk. Throws FsError.
    void append(const QByteArray &line);

    // The journal at path, locked against a run still writing it (and a second undo),
    // its whole text read. Throws FsError, also while the lock is held elsewhere.
    static QByteArray readLocked(const QByteArray &path, UniqueFd &lock);

private:
    QByteArray m_path;
    UniqueFd m_fd;
};
