#include "platform/fs/FileContent.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/RetryOnInterrupt.h"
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
