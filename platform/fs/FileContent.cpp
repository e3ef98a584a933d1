#include "platform/fs/FileContent.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray readRegularFile(const QByteArray &path)
{
    const QString action = QCoreApplication::translate("FileContent", "cannot read file");
    UniqueFd fd(retryOnInterrupt(
        [&] { return ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (!fd.isOpen())
        throw errnoError(errno, path, PathKind::File, action);
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        throw errnoError(errno, path, PathKind::File, action);
    if (!S_ISREG(status.st_mode))
        throw errnoError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL, path, PathKind::File, action);

    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t got =
            retryOnInterrupt([&] { return ::read(fd.get(), buffer, sizeof buffer); });
        if (got < 0)
            throw errnoError(errno, path, PathKind::File, action);
        if (got == 0)
            return content;
        content.append(buffer, got);
    }
}

void replaceFileContent(const QByteArray &path, const QByteArray &content)
{
    const QString action = QCoreApplication::translate("FileContent", "cannot save file");
    // Named as every temporary file of ours, so one left by a crash is recognised.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : path.left(slash);
    UniqueFd fd;
    QByteArray name;
    const int error = createUniqueName(
        folder,
        [&](const char *candidate) {
            fd.reset(retryOnInterrupt([&] {
                return ::open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              0600);
            }));
            return fd.isOpen() ? 0 : errno;
        },
        name);
    if (error != 0)
        throw errnoError(error, path, PathKind::File, action);
    TemporaryName temporary(name);

    // The new file keeps the old one's permissions, or gets the usual ones.
    struct stat old;
    mode_t mode = 0666;
    if (::stat(path.constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::fchmod(fd.get(), mode) != 0)
        throw errnoError(errno, path, PathKind::File, action);
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t written = retryOnInterrupt(
            [&] { return ::write(fd.get(), content.constData() + done, content.size() - done); });
        if (written < 0)
            throw errnoError(errno, path, PathKind::File, action);
        done += written;
    }
    if (retryOnInterrupt([&] { return ::fsync(fd.get()); }) != 0)
        throw errnoError(errno, path, PathKind::File, action);
    if (const int error = fd.close(); error != 0)
        throw errnoError(error, path, PathKind::File, action);
    if (::rename(name.constData(), path.constData()) != 0)
        throw errnoError(errno, path, PathKind::File, action);
    temporary.release();
}
