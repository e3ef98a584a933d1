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

} // namespace

PlacementFolder::PlacementFolder(const QByteArray &folder, const QString &action)
    : m_folder(BytePath::withSlash(folder)), m_path(m_folder)
{
    QByteArray path = folder;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = slash < 0 ? path : path.mid(slash + 1);
    // Only the folder's owner can change its mode, so one look tells whether it is shared.
    struct stat parent;
    const bool shared = path != "/" && slash >= 0 && name != "." && name != ".." &&
                        ::stat(slash == 0 ? "/" : path.left(slash).constData(), &parent) == 0 &&
                        isSharedFolder(parent);
    const auto openFolder = [&](int flags) {
        m_fd.reset(retryOnInterrupt(
            [&] { return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC | flags); }));
        return m_fd.isOpen();
    };
    m_name = path;
    // Its name is looked at again before each file, within the parent held open: one
    // step, where the whole path would be walked again.
    if (slash >= 0 && !name.isEmpty() && name != "." && name != "..") {
        m_parent.reset(retryOnInterrupt([&] {
            return ::open(slash == 0 ? "/" : path.left(slash).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC);
        }));
        if (m_parent.isOpen())
            m_name = name;
    }
    if (!shared) {
        // Elsewhere a link is followed, once: the folder opened is the one used.
        struct stat opened;
        if (!openFolder(0) || ::fstat(m_fd.get(), &opened) != 0)
            throw errnoError(errno, m_folder, PathKind::Folder, action);
        m_device = opened.st_dev;
        m_inode = opened.st_ino;
        m_staysPlain = true;
        return;
    }

    const FsError refused =
        FsError::ofOperation(ErrPermissionDenied, path, action, linkNotFollowed(), 0);
    // Whatever stands under the name now is what is opened: a folder, never through a
    // link, or else a link that may be followed, through it once.
    bool isLink = false;
    if (!openFolder(O_NOFOLLOW)) {
        const int error = errno;
        struct stat entry;
        if (error != ENOTDIR || ::lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            throw errnoError(error, m_folder, PathKind::Folder, action);
        if (!mayFollowLink(entry))
            throw refused;
        struct stat target;
        if (::stat(path.constData(), &target) != 0)
            throw errnoError(errno, m_folder, PathKind::Folder, action);
        if (!openFolder(0))
            throw errnoError(errno, m_folder, PathKind::Folder, action);
        struct stat opened;
        struct stat now;
        if (::fstat(m_fd.get(), &opened) != 0 || !sameFile(opened, target) ||
            ::lstat(path.constData(), &now) != 0 || !S_ISLNK(now.st_mode) || !mayFollowLink(now))
            throw refused;
        isLink = true;
    }
    // Where the shared folder and the letter folder belong to the runner or root, nobody
    // else can rename them: their path may stand for the descriptor (as moves left to
    // finish in a batch need).
    struct stat opened;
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
