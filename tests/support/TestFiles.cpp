/*
 * Lays out and reads back real files, mostly through POSIX calls, so that mode, time and prior
 * existence are what a case asks for. The writeFile overloads funnel into the one that takes a
 * timespec. Steps are checked with QVERIFY2, which by default records the failure and returns from
 * the helper alone, so the calling test function runs on.
 */
#include "TestFiles.h"

#include "platform/fs/FsError.h"
#include "platform/fs/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// "path: reason" for the failure of the call that just set errno.
QByteArray failed(const QByteArray &path)
{
    return path + ": " + std::strerror(errno);
}

} // namespace

void writeFile(const QByteArray &path, const QByteArray &content, mode_t mode, time_t modified)
{
    writeFile(path, content, mode, timespec{modified, 0});
}

void writeFile(const QByteArray &path, const QByteArray &content, mode_t mode, timespec modified)
{
    // O_TRUNC empties an existing file in place, so it keeps its inode.
    const UniqueFd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    QVERIFY2(fd.isOpen(), failed(path).constData());
    // write() may take fewer bytes than offered, so the loop resumes at the offset reached; empty
    // content skips it.
    for (qsizetype written = 0; written < content.size();) {
        const ssize_t count =
            ::write(fd.get(), content.constData() + written, size_t(content.size() - written));
        QVERIFY2(count > 0, failed(path).constData());
        written += count;
    }
    // The mode as asked, whatever the umask; the time as the case needs it.
    // A volume without mode bits (FAT through FUSE) cannot take one: it shows its own.
    QVERIFY2(::fchmod(fd.get(), mode) == 0 || errno == ENOSYS || errno == EOPNOTSUPP,
             failed(path).constData());
    // Access time, then modification time; set after the writes, which would move it.
    const timespec times[2] = {modified, modified};
    QVERIFY2(::futimens(fd.get(), times) == 0, failed(path).constData());
}

void writeFile(const QString &path, const QByteArray &content)
{
    writeFile(QFile::encodeName(path), content);
}

void makeFile(const QByteArray &path)
{
    // O_EXCL makes an existing name fail with EEXIST.
    const UniqueFd fd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    QVERIFY2(fd.isOpen(), failed(path).constData());
}

void makeFolder(const QByteArray &path)
{
    QVERIFY2(::mkdir(path.constData(), 0755) == 0, failed(path).constData());
}

QByteArray readFile(const QByteArray &path)
{
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        return "<missing>";
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fd.get(), buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    return bytes;
}

QByteArray readFile(const QString &path)
{
    return readFile(QFile::encodeName(path));
}

int failureNumber(const std::function<void()> &call)
{
    try {
        call();
    } catch (const FsError &error) {
        // Exceptions of other types pass through to the caller.
        return error.number();
    }
    return 0;
}

void placeFile(const QString &path, const QByteArray &content)
{
    // mkpath() also succeeds when the folders already stand.
    QVERIFY2(QDir().mkpath(QFileInfo(path).path()), qPrintable(path));
    writeFile(path, content);
}
