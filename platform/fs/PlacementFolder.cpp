#include "platform/fs/PlacementFolder.h"

#include "platform/fs/NativeName.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray withSlash(const QByteArray &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

bool isShared(const struct stat &status)
{
    return S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) && (status.st_mode & S_IWOTH);
}

bool mayFollow(const struct stat &link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

PlacementFolder::PlacementFolder(const QByteArray &folder, const QString &action)
    : m_folder(withSlash(folder)), m_path(m_folder)
{
    QByteArray path = folder;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    if (path == "/" || slash < 0)
        return;
    const QByteArray parent = slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    if (name == "." || name == "..")
        return;

    UniqueFd parentFd(retryOnInterrupt(
        [&] { return ::open(parent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
    struct stat parentStatus;
    if (!parentFd.isOpen() || ::fstat(parentFd.get(), &parentStatus) != 0 ||
        !isShared(parentStatus))
        return; // not shared; a missing folder fails where it is used
    const QString refused =
        action + QStringLiteral(": a link in a shared folder that belongs to another user is "
                                "not followed");
    struct stat entry;
    if (::fstatat(parentFd.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (S_ISLNK(entry.st_mode) && !mayFollow(entry))
        throw FsError(ErrPermissionDenied, path, refused);
    m_fd.reset(retryOnInterrupt([&] {
        return ::openat(parentFd.get(), name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }));
    if (!m_fd.isOpen())
        return;

    // What was opened must be what the name shows now: a folder swapped for a link (or
    // back) between the look and the open is refused.
    struct stat opened;
    struct stat now;
    struct stat followed;
    const bool agrees =
        ::fstat(m_fd.get(), &opened) == 0 &&
        ::fstatat(parentFd.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISLNK(now.st_mode)
             ? mayFollow(now) && ::fstatat(parentFd.get(), name.constData(), &followed, 0) == 0 &&
                   sameFile(followed, opened)
             : sameFile(now, opened));
    if (!agrees)
        throw FsError(ErrPermissionDenied, path, refused);
    if (::access("/proc/self/fd", X_OK) == 0)
        m_path = "/proc/self/fd/" + QByteArray::number(m_fd.get()) + '/';
}

FsError PlacementFolder::named(const FsError &error) const
{
    if (m_path == m_folder)
        return error;
    QByteArray path = error.path();
    if (path.startsWith(m_path))
        path = m_folder + path.mid(m_path.size());
    else if (path == m_path.chopped(1))
        path = m_folder.chopped(1);
    QString reason = error.reason();
    reason.replace(displayName(m_path), displayName(m_folder));
    return FsError(error.number(), path, reason);
}
