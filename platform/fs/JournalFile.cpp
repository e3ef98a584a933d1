/*
 * Writes a journal that outlasts a crash and reads one back for an undo. The constructor makes the
 * file, locks it, then syncs its folder, and only then can append add lines. Writer and reader
 * take the same exclusive flock without waiting, so whichever comes second fails at once. The lock
 * lasts as long as the descriptor: the writer's is a member, the reader's is handed to the caller.
 */
#include "platform/fs/JournalFile.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

JournalFile::JournalFile(const QByteArray &path) : m_path(path)
{
    // O_EXCL makes the open fail where the name exists, even as a symbolic link.
    m_fd.reset(retryOnInterrupt([&] {
        return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    }));
    if (!m_fd.isOpen())
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot make the journal"));
    // Held for as long as the run writes it: an undo waits for no run, it refuses to
    // begin while one is still going.
    if (retryOnInterrupt([&] { return ::flock(m_fd.get(), LOCK_EX | LOCK_NB); }) != 0)
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot lock the journal"));
    // "a/b/log" gives "a/b", "/log" gives "/", and a bare "log" gives ".".
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : path.left(slash);
    // Syncing the file's data later does not by itself put its name on disk; without this a crash
    // could lose the whole journal.
    if (const int error = syncFolder(folder); error != 0)
        throw errnoError(error, folder, PathKind::Folder);
}

void JournalFile::append(const QByteArray &line)
{
    // A write may take only part of the line, so the loop goes on from the first byte not yet
    // written.
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t written = retryOnInterrupt([&] {
            return ::write(m_fd.get(), line.constData() + done, size_t(line.size() - done));
        });
        if (written < 0)
            throw errnoError(
                errno, m_path, PathKind::File,
                QCoreApplication::translate("JournalFile", "cannot write the journal"));
        done += written;
    }
    if (retryOnInterrupt([&] { return ::fdatasync(m_fd.get()); }) != 0)
        throw errnoError(errno, m_path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot write the journal"));
}

QByteArray JournalFile::readLocked(const QByteArray &path, UniqueFd &lock)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the fstat below then refuses. The
    // descriptor goes straight into the caller's lock, so the journal stays locked after the
    // return until the caller closes it.
    lock.reset(retryOnInterrupt(
        [&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); }));
    if (!lock.isOpen())
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot read the journal"));
    // Locked before the first read, so the text cannot miss lines that a run is still adding.
    if (retryOnInterrupt([&] { return ::flock(lock.get(), LOCK_EX | LOCK_NB); }) != 0) {
        if (errno == EWOULDBLOCK)
            throw FsError(
                ErrPermissionDenied, path,
                QCoreApplication::translate(
                    "JournalFile", "the run that writes it, or another undo, is still going"));
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot lock the journal"));
    }
    struct stat status;
    const int error = ::fstat(lock.get(), &status) != 0 ? errno
                      : S_ISREG(status.st_mode)         ? 0
                                                        : EINVAL; // a folder, a FIFO, a device
    if (error != 0)
        throw errnoError(error, path, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot read the journal"));
    QByteArray text;
    char buffer[65536];
    for (;;) {
        const ssize_t got =
            retryOnInterrupt([&] { return ::read(lock.get(), buffer, sizeof buffer); });
        if (got < 0)
            throw errnoError(errno, path, PathKind::File,
                             QCoreApplication::translate("JournalFile", "cannot read the journal"));
        if (got == 0)
            return text;
        text.append(buffer, got);
    }
}
