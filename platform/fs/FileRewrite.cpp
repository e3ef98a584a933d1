/*
 * Replaces a file by way of a temporary one created in its folder. The constructor resolves links,
 * opens the old content and settles the permission bits, and begin() creates the temporary file
 * with those bits. copyEarlier() and write() both append at the offset of m_new, so the order of
 * the calls is the order of the bytes: copyEarlier() goes first to keep the old content in front.
 * write() and commit() need begin() before them.
 */
#include "platform/fs/FileRewrite.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

using BytePath::folderOf;

namespace {

void writeAll(int fd, QByteArrayView bytes, const QByteArray &path)
{
    // One write may take fewer bytes than asked: of 10 bytes with 4 taken, the next call starts at
    // byte 4 and asks for 6. An empty view makes no call.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written =
            retryOnInterrupt([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (written < 0)
            throw errnoError(errno, path, PathKind::File,
                             QCoreApplication::translate("FileRewrite", "cannot save file"));
        done += written;
    }
}

} // namespace

QByteArray followLinks(const QByteArray &path)
{
    QByteArray current = path;
    // As many links as the kernel follows in one path.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat status;
        if (::lstat(current.constData(), &status) != 0) {
            // A dangling link ends here with the name it points to, which is where the new file
            // will be made.
            if (errno == ENOENT)
                return current;
            throw errnoError(errno, path, PathKind::File,
                             QCoreApplication::translate("FileRewrite", "cannot read file"));
        }
        if (!S_ISLNK(status.st_mode))
            return current;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.constData(), target, sizeof target);
        if (length < 0)
            throw errnoError(errno, path, PathKind::File,
                             QCoreApplication::translate("FileRewrite", "cannot read file"));
        // readlink cuts a long target without an error, so a full buffer cannot be told from a
        // truncated path and is refused.
        if (length == ssize_t(sizeof target))
            throw errnoError(ENAMETOOLONG, path, PathKind::File,
                             QCoreApplication::translate("FileRewrite", "cannot read file"));
        const QByteArray next(target, length);
        // A relative target counts from the folder of the link: /a/l pointing to c/d leads to
        // /a/c/d.
        current = next.startsWith('/') ? next : folderOf(current) + '/' + next;
    }
    // Forty links in a row still pass, as the forty-first look finds the file; one more link, or a
    // loop, ends here.
    throw errnoError(ELOOP, path, PathKind::File,
                     QCoreApplication::translate("FileRewrite", "cannot read file"));
}

FileRewrite::FileRewrite(const QByteArray &path) : m_path(followLinks(path))
{
    const QString action = QCoreApplication::translate("FileRewrite", "cannot read file");
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before the S_ISREG test
    // could refuse it.
    m_earlier.reset(retryOnInterrupt(
        [&] { return ::open(m_path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (!m_earlier.isOpen()) {
        if (errno != ENOENT)
            throw errnoError(errno, m_path, PathKind::File, action);
        // A new file gets the usual permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // A umask of 022 gives 0644.
        m_mode = 0666 & ~mask;
        return;
    }
    struct stat status;
    if (::fstat(m_earlier.get(), &status) != 0)
        throw errnoError(errno, m_path, PathKind::File, action);
    if (!S_ISREG(status.st_mode))
        throw errnoError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, m_path, PathKind::File, action);
    // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
    m_mode = status.st_mode & 07777;
}

void FileRewrite::begin()
{
    const QString action = QCoreApplication::translate("FileRewrite", "cannot save file");
    QByteArray name;
    // Named as every temporary file of ours, so one left by a crash is recognised.
    const int error = createUniqueName(
        folderOf(m_path),
        [&](const char *candidate) {
            m_new.reset(retryOnInterrupt([&] {
                return ::open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              0600);
            }));
            // EEXIST makes createUniqueName try another name; any other errno ends the search.
            return m_new.isOpen() ? 0 : errno;
        },
        name);
    if (error != 0)
        throw errnoError(error, m_path, PathKind::File, action);
    m_temporary = TemporaryName(name);
    // Unlike the mode given to open, fchmod is not cut by the umask, so the bits arrive exactly as
    // m_mode has them.
    if (::fchmod(m_new.get(), m_mode) != 0)
        throw errnoError(errno, m_path, PathKind::File, action);
}

void FileRewrite::copyEarlier(const std::function<void(QByteArrayView)> &take)
{
    if (!m_earlier.isOpen())
        return;
    char buffer[65536];
    for (;;) {
        const ssize_t got =
            retryOnInterrupt([&] { return ::read(m_earlier.get(), buffer, sizeof buffer); });
        if (got < 0)
            throw errnoError(errno, m_path, PathKind::File,
                             QCoreApplication::translate("FileRewrite", "cannot read file"));
        if (got == 0)
            break;
        const QByteArrayView piece(buffer, got);
        if (m_new.isOpen())
            writeAll(m_new.get(), piece, m_path);
        // The view points into buffer, which the next read overwrites, so take must copy what it
        // wants to keep.
        take(piece);
    }
    // With the descriptor closed, a second call returns at once and hands over nothing.
    m_earlier.reset();
}

void FileRewrite::write(QByteArrayView bytes)
{
    writeAll(m_new.get(), bytes, m_path);
}

void FileRewrite::commit()
{
    const QString action = QCoreApplication::translate("FileRewrite", "cannot save file");
    // The data must be on disk before the rename, or a crash could leave the name on an incomplete
    // file.
    if (retryOnInterrupt([&] { return ::fsync(m_new.get()); }) != 0)
        throw errnoError(errno, m_path, PathKind::File, action);
    if (const int error = m_new.close(); error != 0)
        throw errnoError(error, m_path, PathKind::File, action);
    if (::rename(m_temporary.path().constData(), m_path.constData()) != 0)
        throw errnoError(errno, m_path, PathKind::File, action);
    m_temporary.release();
}
