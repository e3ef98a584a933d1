#include "platform/fs/PlacementFolder.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/SharedFolder.h"
#include "platform/fs/UniqueFd.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the folder at path (O_PATH, with flags besides); -1 and errno where it cannot.
int openFolder(const QByteArray &path, int flags)
{
    return retryOnInterrupt(
        [&] { return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | flags); });
}

// The path without the '/' at its end, "/" itself kept.
QByteArray withoutEndSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// The folder a path (without '/' at its end) is in, its last slash at slash.
QByteArray parentOf(const QByteArray &path, qsizetype slash)
{
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Opens what is under the name of a folder in a shared parent now: a folder, never
// through a link, or else a link that may be followed, through it once. Returns whether
// it was a link. Throws FsError naming folder and action where it cannot be opened or
// is a link that must not be followed.
bool openInSharedParent(UniqueFd &fd, const QByteArray &path, const QByteArray &folder,
                        const QString &action)
{
    fd.reset(openFolder(path, O_NOFOLLOW));
    if (fd.isOpen())
        return false;
    const int error = errno;
    const auto refused = [&] {
        return FsError::ofOperation(ErrPermissionDenied, path, action, linkNotFollowed(), 0);
    };
    struct stat entry;
    if (error != ENOTDIR || ::lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
        throw errnoError(error, folder, PathKind::Folder, action);
    if (!mayFollowLink(entry))
        throw refused();
    struct stat target;
    if (::stat(path.constData(), &target) != 0)
        throw errnoError(errno, folder, PathKind::Folder, action);
    fd.reset(openFolder(path, 0));
    if (!fd.isOpen())
        throw errnoError(errno, folder, PathKind::Folder, action);
    struct stat opened;
    struct stat now;
    if (::fstat(fd.get(), &opened) != 0 || !sameFile(opened, target) ||
        ::lstat(path.constData(), &now) != 0 || !S_ISLNK(now.st_mode) || !mayFollowLink(now))
        throw refused();
    return true;
}

} // namespace

PlacementFolder::PlacementFolder(const QByteArray &folder, const QString &action)
    : m_folder(BytePath::withSlash(folder)), m_path(m_folder)
{
    const QByteArray path = withoutEndSlash(folder);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = slash < 0 ? path : path.mid(slash + 1);
    const bool hasParent = slash >= 0 && !name.isEmpty() && name != "." && name != "..";
    // Only the folder's owner can change its mode, so one look shows whether it is shared.
    struct stat parent;
    const bool shared = hasParent && ::stat(parentOf(path, slash).constData(), &parent) == 0 &&
                        isSharedFolder(parent);
    m_name = path;
    // Its name is looked at again before each file, within the parent held open: one
    // step, where the whole path would be walked again.
    if (hasParent) {
        m_parent.reset(openFolder(parentOf(path, slash), 0));
        if (m_parent.isOpen())
            m_name = name;
    }
    struct stat opened;
    if (!shared) {
        // Elsewhere a link is followed, once: the folder opened is the one used.
        m_fd.reset(openFolder(path, 0));
        if (!m_fd.isOpen() || ::fstat(m_fd.get(), &opened) != 0)
            throw errnoError(errno, m_folder, PathKind::Folder, action);
        m_device = opened.st_dev;
        m_inode = opened.st_ino;
        m_staysPlain = true;
        return;
    }

    const bool isLink = openInSharedParent(m_fd, path, m_folder, action);
    // Where the shared folder and the letter folder belong to the runner or root, nobody
    // else can rename them: their path may be used in place of the descriptor (as moves
    // left to finish in a batch need).
    if (::fstat(m_fd.get(), &opened) != 0)
        throw errnoError(errno, m_folder, PathKind::Folder, action);
    m_device = opened.st_dev;
    m_inode = opened.st_ino;
    m_followed = isLink;
    if (!isLink && mayFollowLink(parent) && mayFollowLink(opened)) {
        m_staysPlain = true;
        return;
    }
    // Another user may rename their folder and put a link in its place at any moment:
    // work through the descriptor of the folder opened.
    static const bool haveProc = ::access("/proc/self/fd", X_OK) == 0;
    if (haveProc)
        m_path = "/proc/self/fd/" + QByteArray::number(m_fd.get()) + '/';
}

bool PlacementFolder::isStillThere() const
{
    struct stat now;
    return ::fstatat(m_parent.isOpen() ? m_parent.get() : AT_FDCWD, m_name.constData(), &now,
                     m_followed ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == m_device && now.st_ino == m_inode;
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
    // Every text names the folder as given; only the path may be the descriptor's.
    const QByteArray path = error.path();
    if (path.startsWith(m_path))
        return error.withPath(m_folder + path.mid(m_path.size()));
    if (path == m_path.chopped(1))
        return error.withPath(m_folder.chopped(1));
    return error;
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
