#pragma once

#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

#include <sys/types.h>

// A log file that runs continue, each saving its own text after what the file holds.
// A run's text is written beside the file under a temporary name while it lasts; at the
// end, under a lock that every run saving the same file takes, what the file holds then
// is read again and a new version, those bytes kept as they are and the run's text after
// them, is put in the file's place in one step. So runs sharing the file take turns and
// none loses another's lines, and the file is never half-written.
//
// The lock is a file of its own beside the log (".NAME.ordwick-lock"): it is never
// renamed over, so it holds across the saves, and it stays afterwards, because removing
// it would let a run that waits for it and one that makes it anew both go ahead. It also
// names the file the last save put in place, so that a run that began before that save
// still knows the file as the log.
//
// The log replaces only the file it opened or one a run saved there since; where the
// file was new, it takes the name only while the name is free. Anything else that exists
// under the name (a file the run placed there, say) is left as it is, and the save fails.
// A symbolic link is followed to the file it leads to: that file gets the log, the link
// stays. Every step throws FsError; whenever one fails, the file stays as it was and no
// temporary file is left.
class LogFile
{
public:
    // Opens what the file holds now, if it exists; anything but a regular file is
    // refused.
    explicit LogFile(const QByteArray &path);

    // Hands the text the file held when opened to take, piece by piece.
    void copyEarlier(const std::function<void(QByteArrayView)> &take);
    // Makes the temporary file that holds this run's text.
    void begin();
    void write(QByteArrayView bytes);
    // Saves: the file's bytes as they are now, then this run's text. The run's text
    // begins with joint exactly when the file held text when opened; joint is added or
    // left out so that it comes only after text.
    void commit(QByteArrayView joint);

    // The file that gets the log: the path given, its links followed.
    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
    UniqueFd m_earlier; // held open, so that its inode number cannot go to another file
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_startedEmpty = true;
    mode_t m_newMode = 0;
    UniqueFd m_new;
    TemporaryName m_temporary;
};
