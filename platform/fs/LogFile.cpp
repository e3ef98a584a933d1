#include "platform/fs/LogFile.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/FileRewrite.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <optional>

using BytePath::folderOf;

namespace {

QString readAction()
{
    return QCoreApplication::translate("LogFile", "cannot read file");
}

QString saveAction()
{
    return QCoreApplication::translate("LogFile", "cannot save file");
}

// ".NAME.ordwick-lock" beside the file; a name too long for that is cut, which at worst
// makes two logs of one folder take turns with each other.
QByteArray lockPathOf(const QByteArray &path)
{
    const QByteArray suffix = ".ordwick-lock";
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1).left(NAME_MAX - 1 - suffix.size());
    return path.left(slash + 1) + '.' + name + suffix;
}

// The file a save put in place, as the lock file keeps it: the same file, unchanged since.
struct SavedFile
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long seconds = 0;
    long long nanoseconds = 0;

    static SavedFile of(const struct stat &status)
    {
        return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                status.st_mtim.tv_nsec};
    }
    bool is(const struct stat &status) const
    {
        const SavedFile other = of(status);
        return device == other.device && inode == other.inode && size == other.size &&
               seconds == other.seconds && nanoseconds == other.nanoseconds;
    }
};

std::optional<SavedFile> readSaved(int lock)
{
    char text[128] = {};
    const ssize_t got = retryOnInterrupt([&] { return ::pread(lock, text, sizeof text - 1, 0); });
    SavedFile saved;
    if (got <= 0 || std::sscanf(text, "%llu %llu %lld %lld %lld", &saved.device, &saved.inode,
                                &saved.size, &saved.seconds, &saved.nanoseconds) != 5)
        return std::nullopt;
    return saved;
}

// Where the lock file cannot be written (another user's, read-only to us) the record is
// left as it is: a run that began before this save then fails to save instead of taking
// a file it cannot tell from a stranger's.
void writeSaved(int lock, const SavedFile &saved)
{
    char text[128];
    const int length = std::snprintf(text, sizeof text, "%llu %llu %lld %lld %lld\n", saved.device,
                                     saved.inode, saved.size, saved.seconds, saved.nanoseconds);
    if (::ftruncate(lock, 0) == 0)
        retryOnInterrupt([&] { return ::pwrite(lock, text, length, 0); });
}

// The lock file beside path, locked: waits while another run holds it.
UniqueFd takeLock(const QByteArray &path, mode_t mode)
{
    const QByteArray lockPath = lockPathOf(path);
    const QString action = QCoreApplication::translate("LogFile", "cannot lock file");
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    UniqueFd lock(retryOnInterrupt(
        [&] { return ::open(lockPath.constData(), O_RDWR | O_CREAT | flags, mode); }));
    if (!lock.isOpen() && (errno == EACCES || errno == EPERM))
        lock.reset(
            retryOnInterrupt([&] { return ::open(lockPath.constData(), O_RDONLY | flags); }));
    if (!lock.isOpen())
        throw errnoError(errno, lockPath, PathKind::File, action);
    struct stat status;
    if (::fstat(lock.get(), &status) != 0)
        throw errnoError(errno, lockPath, PathKind::File, action);
    if (!S_ISREG(status.st_mode))
        throw errnoError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, lockPath, PathKind::File,
                         action);
    // A file system that keeps no locks still gets the log, as before there were any.
    if (retryOnInterrupt([&] { return ::flock(lock.get(), LOCK_EX); }) != 0 &&
        !isNotSupported(errno))
        throw errnoError(errno, lockPath, PathKind::File, action);
    return lock;
}

FsError takenError(const QByteArray &path)
{
    return FsError(ErrFileAlreadyExists, path,
                   QCoreApplication::translate(
                       "LogFile", "cannot save the log: another file stands under its name"));
}

void writeAll(int fd, QByteArrayView bytes, const QByteArray &path)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written =
            retryOnInterrupt([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (written < 0)
            throw errnoError(errno, path, PathKind::File, saveAction());
        done += written;
    }
}

// The file standing under path now, open, where it is one the log may replace (isLog
// says which); status tells what it is. Nothing there: a descriptor not open. Anything
// else is left as it is: FsError.
UniqueFd openStanding(const QByteArray &path, const std::function<bool(const struct stat &)> &isLog,
                      struct stat &status)
{
    if (::lstat(path.constData(), &status) != 0) {
        if (errno != ENOENT)
            throw errnoError(errno, path, PathKind::File, readAction());
        return UniqueFd();
    }
    if (!S_ISREG(status.st_mode) || !isLog(status))
        throw takenError(path);
    UniqueFd standing(retryOnInterrupt(
        [&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); }));
    struct stat opened;
    if (!standing.isOpen() || ::fstat(standing.get(), &opened) != 0)
        throw errnoError(errno, path, PathKind::File, readAction());
    if (opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)
        throw takenError(path);
    return standing;
}

// Writes out what earlier holds (if open), then runText, which begins with given (the
// joint, or nothing); the joint stands between them only where there is text before.
void writeNewVersion(int out, int earlier, int runText, QByteArrayView given, QByteArrayView joint,
                     const QByteArray &path)
{
    int error = 0;
    if (earlier >= 0 && (error = copyBytes(earlier, out)) != 0)
        throw errnoError(error, path, PathKind::File, saveAction());
    struct stat before;
    struct stat text;
    if (::fstat(out, &before) != 0 || ::fstat(runText, &text) != 0)
        throw errnoError(errno, path, PathKind::File, saveAction());
    const bool textBefore = before.st_size > 0;
    if (text.st_size > 0 && textBefore && given.isEmpty())
        writeAll(out, joint, path);
    const off_t from = textBefore ? 0 : given.size();
    if (::lseek(runText, from, SEEK_SET) < 0)
        throw errnoError(errno, path, PathKind::File, saveAction());
    if ((error = copyBytes(runText, out)) != 0)
        throw errnoError(error, path, PathKind::File, saveAction());
}

// Renames the new version over the file read (replaced, still standing there), or onto
// the free name.
void putInPlace(const TemporaryName &saved, const QByteArray &path, const struct stat *replaced)
{
    if (!replaced) {
        if (const int error = renameNoReplace(saved.path().constData(), path.constData());
            error != 0)
            throw error == EEXIST ? takenError(path)
                                  : errnoError(error, path, PathKind::File, saveAction());
        return;
    }
    struct stat now;
    if (::lstat(path.constData(), &now) != 0 || now.st_dev != replaced->st_dev ||
        now.st_ino != replaced->st_ino)
        throw takenError(path);
    if (::rename(saved.path().constData(), path.constData()) != 0)
        throw errnoError(errno, path, PathKind::File, saveAction());
}

} // namespace

LogFile::LogFile(const QByteArray &path) : m_path(followLinks(path))
{
    // A new file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    m_newMode = 0666 & ~mask;
    m_earlier.reset(retryOnInterrupt(
        [&] { return ::open(m_path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (!m_earlier.isOpen()) {
        if (errno != ENOENT)
            throw errnoError(errno, m_path, PathKind::File, readAction());
        return;
    }
    struct stat status;
    if (::fstat(m_earlier.get(), &status) != 0)
        throw errnoError(errno, m_path, PathKind::File, readAction());
    if (!S_ISREG(status.st_mode))
        throw errnoError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, m_path, PathKind::File,
                         readAction());
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_startedEmpty = status.st_size == 0;
    m_newMode = status.st_mode & 0666;
}

void LogFile::copyEarlier(const std::function<void(QByteArrayView)> &take)
{
    if (!m_earlier.isOpen())
        return;
    char buffer[65536];
    qint64 total = 0;
    for (;;) {
        const ssize_t got =
            retryOnInterrupt([&] { return ::read(m_earlier.get(), buffer, sizeof buffer); });
        if (got < 0)
            throw errnoError(errno, m_path, PathKind::File, readAction());
        if (got == 0)
            break;
        total += got;
        take(QByteArrayView(buffer, got));
    }
    m_startedEmpty = total == 0;
}

void LogFile::begin()
{
    QByteArray name;
    // Named as every temporary file of ours, so one left by a crash is recognised.
    const int error = createUniqueName(
        folderOf(m_path),
        [&](const char *candidate) {
            m_new.reset(retryOnInterrupt([&] {
                return ::open(candidate, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            }));
            return m_new.isOpen() ? 0 : errno;
        },
        name);
    if (error != 0)
        throw errnoError(error, m_path, PathKind::File, saveAction());
    m_temporary = TemporaryName(name);
}

void LogFile::write(QByteArrayView bytes)
{
    writeAll(m_new.get(), bytes, m_path);
}

void LogFile::commit(QByteArrayView joint)
{
    std::optional<SavedFile> lastSaved;
    const auto isLog = [&](const struct stat &standing) {
        return (m_earlier.isOpen() && standing.st_dev == m_device && standing.st_ino == m_inode) ||
               (lastSaved && lastSaved->is(standing));
    };
    struct stat status = {};
    // Where no run has saved this log yet, a file that took its name is told before a lock
    // file is left beside it.
    if (::access(lockPathOf(m_path).constData(), F_OK) != 0 && errno == ENOENT)
        openStanding(m_path, isLog, status);

    const UniqueFd lock = takeLock(m_path, m_newMode);
    lastSaved = readSaved(lock.get());
    const UniqueFd current = openStanding(m_path, isLog, status);

    UniqueFd out;
    QByteArray name;
    const int error = createUniqueName(
        folderOf(m_path),
        [&](const char *candidate) {
            out.reset(retryOnInterrupt([&] {
                return ::open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              0600);
            }));
            return out.isOpen() ? 0 : errno;
        },
        name);
    if (error != 0)
        throw errnoError(error, m_path, PathKind::File, saveAction());
    TemporaryName saved(name);
    if (::fchmod(out.get(), current.isOpen() ? status.st_mode & 07777 : m_newMode) != 0)
        throw errnoError(errno, m_path, PathKind::File, saveAction());
    writeNewVersion(out.get(), current.get(), m_new.get(),
                    m_startedEmpty ? QByteArrayView() : joint, joint, m_path);
    if (retryOnInterrupt([&] { return ::fsync(out.get()); }) != 0)
        throw errnoError(errno, m_path, PathKind::File, saveAction());
    if (const int closeError = out.close(); closeError != 0)
        throw errnoError(closeError, m_path, PathKind::File, saveAction());
    putInPlace(saved, m_path, current.isOpen() ? &status : nullptr);
    saved.release();

    struct stat placed;
    if (::lstat(m_path.constData(), &placed) == 0)
        writeSaved(lock.get(), SavedFile::of(placed));
    m_new.reset();
    m_temporary = TemporaryName();
}
