#include "platform/fs/PlacementFolder.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/UniqueFd.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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
    const QByteArray name = path.mid(slash + 1);
    if (name == "." || name == "..")
        return;
    // Only the folder's owner can change its mode, so one look tells whether it is shared.
    struct stat parent;
    if (::stat(slash == 0 ? "/" : path.left(slash).constData(), &parent) != 0)
        return; // a missing folder fails where it is used
    if (!isShared(parent)) {
        m_staysPlain = true;
        return;
    }

    const QString refused =
        QCoreApplication::translate(
            "PlacementFolder",
            "%1: a link in a shared folder that belongs to another user is not followed")
            .arg(action);
    struct stat entry;
    if (::lstat(path.constData(), &entry) != 0)
        return; // nothing there: the placement fails by itself
    const bool isLink = S_ISLNK(entry.st_mode);
    if (isLink && !mayFollow(entry))
        throw FsError(ErrPermissionDenied, path, refused);
    struct stat target = entry;
    if ((isLink && ::stat(path.constData(), &target) != 0) || !S_ISDIR(target.st_mode))
        return;
    // Where the shared folder and the letter folder belong to the runner or root, nobody
    // else can rename them: the path stays as it is.
    if (mayFollow(parent) && mayFollow(target)) {
        m_staysPlain = !isLink;
        return;
    }

    // Another user may rename their folder and put a link in its place at any moment:
    // work through the descriptor of the folder that stands now.
    m_fd.reset(retryOnInterrupt([&] {
        return ::open(path.constData(),
                      O_PATH | O_DIRECTORY | O_CLOEXEC | (isLink ? 0 : O_NOFOLLOW));
    }));
    struct stat opened;
    struct stat now;
    if (!m_fd.isOpen() || ::fstat(m_fd.get(), &opened) != 0 || !sameFile(opened, target) ||
        (isLink &&
         (::lstat(path.constData(), &now) != 0 || !S_ISLNK(now.st_mode) || !mayFollow(now))))
        throw FsError(ErrPermissionDenied, path, refused);
    static const bool haveProc = ::access("/proc/self/fd", X_OK) == 0;
    if (haveProc)
        m_path = "/proc/self/fd/" + QByteArray::number(m_fd.get()) + '/';
}

PlacementFolder::PlacementFolder(const QByteArray &folder)
    : m_folder(withSlash(folder)), m_path(m_folder), m_staysPlain(true)
{
}

int PlacementFolder::descriptor(const QString &action)
{
    if (!m_fd.isOpen()) {
        m_fd.reset(retryOnInterrupt(
            [&] { return ::open(m_path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
        if (!m_fd.isOpen())
            throw errnoError(errno, m_path, PathKind::Folder, action);
    }
    return m_fd.get();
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

bool PlacementFolder::onlyAppends(const QString &action)
{
    if (!m_onlyAppends) {
        // The flags are read through a descriptor that can read (O_PATH cannot).
        const int at = descriptor(action);
        const UniqueFd folder(retryOnInterrupt(
            [&] { return ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); }));
        int flags = 0;
        m_onlyAppends = folder.isOpen() && ::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags & FS_APPEND_FL) != 0;
    }
    return *m_onlyAppends;
}
