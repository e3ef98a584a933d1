#pragma once

#include "platform/fs/UniqueFd.h"

#include <QByteArray>

// A file that only grows, line by line, each line on disk (fdatasync) before append
// returns: what it says stays said through a crash. It is made new, never taken over:
// an existing file of that name is refused rather than replaced or added to.
class JournalFile
{
public:
    // Makes the file, its name synced into its folder. Throws FsError.
    explicit JournalFile(const QByteArray &path);
    // Writes line (which ends in its line feed) and waits for the disk. Throws FsError.
    void append(const QByteArray &line);

private:
    QByteArray m_path;
    UniqueFd m_fd;
};
