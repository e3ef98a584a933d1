#include "FileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QByteArray &path, bool followLinks = false)
{
    QByteArray content;
    // Opening a FIFO would block; only regular files are ever read.
    const int fd = ::open(path.constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return content;
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, count);
    ::close(fd);
    return content;
}

void readAttributes(const QByteArray &path, TreeEntry &entry)
{
    QByteArray names(65536, Qt::Uninitialized);
    const ssize_t length = ::llistxattr(path.constData(), names.data(), names.size());
    if (length < 0)
        return;
    entry.attributesKnown = true;
    for (const QByteArray &name : names.left(length).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(65536, Qt::Uninitialized);
        const ssize_t size =
            ::lgetxattr(path.constData(), name.constData(), value.data(), value.size());
        entry.attributes[name] = size >= 0 ? value.left(size) : QByteArray("(unreadable)");
    }
}

void collect(const QByteArray &path, FileTree &tree)
{
    if (tree.count(path))
        return; // reached again through a nested root
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return;
    TreeEntry entry;
    entry.mode = status.st_mode & 07777;
    entry.owner = status.st_uid;
    entry.group = status.st_gid;
    entry.modified = status.st_mtim;
    entry.device = status.st_dev;
    entry.inode = status.st_ino;
    if (S_ISDIR(status.st_mode)) {
        entry.kind = TreeEntry::Kind::Folder;
        tree[path] = entry;
        DIR *dir = ::opendir(path.constData());
        if (!dir)
            return;
        const QByteArray prefix = path.endsWith('/') ? path : path + '/';
        while (const dirent *child = ::readdir(dir)) {
            const QByteArray name = child->d_name;
            if (name != "." && name != "..")
                collect(prefix + name, tree);
        }
        ::closedir(dir);
        return;
    }
    if (S_ISLNK(status.st_mode)) {
        entry.kind = TreeEntry::Kind::Link;
        char target[4096];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        entry.content = QByteArray(target, length > 0 ? length : 0);
        struct stat linked;
        if (::stat(path.constData(), &linked) == 0) {
            entry.linksToFolder = S_ISDIR(linked.st_mode);
            entry.linksToFile = S_ISREG(linked.st_mode);
            if (entry.linksToFile)
                entry.linkedContent = readAll(path, true);
        }
    } else if (S_ISREG(status.st_mode)) {
        entry.content = readAll(path);
        readAttributes(path, entry);
    } else {
        entry.kind = TreeEntry::Kind::Other;
    }
    tree[path] = entry;
}

} // namespace

FileTree snapshotTree(const QList<QByteArray> &roots)
{
    FileTree tree;
    for (const QByteArray &root : roots)
        collect(root, tree);
    return tree;
}

bool sameContent(const TreeEntry &a, const TreeEntry &b)
{
    if (a.kind != b.kind || a.content != b.content || a.mode != b.mode)
        return false;
    return a.kind != TreeEntry::Kind::File ||
           (a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec);
}

bool sameOwnership(const TreeEntry &a, const TreeEntry &b)
{
    if (a.owner != b.owner || a.group != b.group)
        return false;
    return !a.attributesKnown || !b.attributesKnown || a.attributes == b.attributes;
}

QByteArray printable(const QByteArray &path)
{
    return path.toPercentEncoding("/.-_~!$&'()*+,;=:@[] ");
}
