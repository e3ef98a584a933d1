#include "FileTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/fs/CaseFold.h"
#include "platform/fs/VolumeCaseFolding.h"

#include <QFile>
#include <QHash>
#include <QString>

#include <map>

namespace {

// What the walk learns of each device: whether it finds names under any case, and
// whether it keeps mode bits and exact times at all (FAT, exFAT and NTFS do not).
struct DeviceFacts
{
    std::map<dev_t, bool> ignoresCase;
    std::map<dev_t, bool> keepsUnixMetadata;
    // Which names a device that ignores case finds as one (exFAT and NTFS by their own
    // tables, which the real-volume tests hold against the volumes).
    std::map<dev_t, CaseFolding> caseFolding;
    QHash<QByteArray, QByteArray> folderKeys;
};

DeviceFacts &facts()
{
    static DeviceFacts known;
    return known;
}

QByteArray swappedCase(const QByteArray &name)
{
    QByteArray swapped = name;
    for (char &c : swapped) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return swapped;
}

QByteArray folded(const QByteArray &name, const QByteArray &folder, dev_t device)
{
    auto folding = facts().caseFolding.find(device);
    if (folding == facts().caseFolding.end())
        folding = facts().caseFolding.emplace(device, volumeCaseFolding(folder)).first;
    // The table's upper case, its ASCII letters lowered again: a key as the other folding
    // gives for the names made here in lower case, which are keyed before the walk has
    // learnt whether their device ignores case (no table maps anything else to ASCII).
    if (!folding->second.isUnicode())
        return caseFolded(name, folding->second).toLower();
    const QString text = QString::fromUtf8(name);
    return text.toUtf8() == name ? text.toCaseFolded().toUtf8() : name.toLower();
}

// Whether folder (on device) finds one of its names under the other case, when one of
// them shows it.
void learnCase(const QByteArray &folder, dev_t device, const QList<QByteArray> &names)
{
    if (facts().ignoresCase.count(device))
        return;
    for (const QByteArray &name : names) {
        const QByteArray other = swappedCase(name);
        if (other == name || names.contains(other))
            continue;
        struct stat status;
        facts().ignoresCase[device] = ::lstat((folder + '/' + other).constData(), &status) == 0;
        return;
    }
    // None of its names shows it (it may be empty): its own name in its parent may.
    const qsizetype slash = folder.lastIndexOf('/');
    const QByteArray parent = slash > 0 ? folder.left(slash) : QByteArray("/");
    const QByteArray name = folder.mid(slash + 1);
    const QByteArray other = swappedCase(name);
    struct stat status;
    if (other == name || ::stat(parent.constData(), &status) != 0 || status.st_dev != device)
        return;
    if (::lstat((parent + '/' + other).constData(), &status) != 0) {
        facts().ignoresCase[device] = false;
        return;
    }
    DIR *dir = ::opendir(parent.constData());
    if (!dir)
        return;
    int listed = 0;
    while (const dirent *entry = ::readdir(dir))
        listed += entry->d_name == name || entry->d_name == other;
    ::closedir(dir);
    facts().ignoresCase[device] = listed < 2;
}

bool keepsUnixMetadata(dev_t device)
{
    static const QList<QByteArray> foreignTypes{
        "fuseblk", "fuse.fusefat", "fuse.exfat", "vfat",         "exfat",
        "msdos",   "ntfs",         "ntfs3",      "fuse.ntfs-3g", "fuse.lowntfs-3g"};
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return true;
    const QByteArray wanted =
        QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() > 2 && fields[2] == wanted && dash > 0 && dash + 1 < fields.size())
            return !foreignTypes.contains(fields[dash + 1]);
    }
    return true;
}

bool keepsUnixMetadataCached(dev_t device)
{
    std::map<dev_t, bool> &known = facts().keepsUnixMetadata;
    const auto it = known.find(device);
    if (it != known.end())
        return it->second;
    return known[device] = keepsUnixMetadata(device);
}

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
        // XFS shows its ACLs to root a second time under its own names: not attributes a
        // program gives a file, and they follow the ACL.
        if (name.isEmpty() || name.startsWith("trusted.SGI_ACL_"))
            continue;
        QByteArray value(65536, Qt::Uninitialized);
        const ssize_t size =
            ::lgetxattr(path.constData(), name.constData(), value.data(), value.size());
        entry.attributes[name] = size >= 0 ? value.left(size) : QByteArray("(unreadable)");
    }
}

void collect(const QByteArray &path, const QByteArray &key, FileTree &tree)
{
    if (tree.count(key))
        return; // reached again through a nested root
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return;
    TreeEntry entry;
    entry.keepsUnixMetadata = keepsUnixMetadataCached(status.st_dev);
    entry.mode = status.st_mode & 07777;
    entry.owner = status.st_uid;
    entry.group = status.st_gid;
    entry.modified = status.st_mtim;
    entry.device = status.st_dev;
    entry.inode = status.st_ino;
    if (S_ISDIR(status.st_mode)) {
        entry.kind = TreeEntry::Kind::Folder;
        tree[key] = entry;
        DIR *dir = ::opendir(path.constData());
        if (!dir)
            return;
        QList<QByteArray> names;
        while (const dirent *child = ::readdir(dir)) {
            const QByteArray name = child->d_name;
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
        learnCase(path, status.st_dev, names);
        const bool caseless = facts().ignoresCase[status.st_dev];
        const QByteArray prefix = path.endsWith('/') ? path : path + '/';
        const QByteArray keyPrefix = key.endsWith('/') ? key : key + '/';
        for (const QByteArray &name : names)
            collect(prefix + name,
                    keyPrefix + (caseless ? folded(name, path, status.st_dev) : name), tree);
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
    tree[key] = entry;
}

} // namespace

FileTree snapshotTree(const QList<QByteArray> &roots)
{
    FileTree tree;
    // Anonymous device numbers come back for other volumes: learnt anew each time.
    facts() = DeviceFacts();
    for (const QByteArray &root : roots)
        collect(root, treeKey(root), tree);
    return tree;
}

QByteArray treeKey(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return path;
    const QByteArray folder = path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    auto it = facts().folderKeys.find(folder);
    if (it == facts().folderKeys.end())
        it = facts().folderKeys.insert(folder, treeKey(folder));
    struct stat status;
    const bool caseless = ::stat(folder.constData(), &status) == 0 &&
                          facts().ignoresCase.count(status.st_dev) &&
                          facts().ignoresCase[status.st_dev];
    return *it + '/' + (caseless ? folded(name, folder, status.st_dev) : name);
}

bool sameContent(const TreeEntry &a, const TreeEntry &b)
{
    if (a.kind != b.kind || a.content != b.content)
        return false;
    // A volume without mode bits shows its own; its times count in steps of up to 2 s.
    if (!a.keepsUnixMetadata || !b.keepsUnixMetadata)
        return a.kind != TreeEntry::Kind::File || qAbs(a.modified.tv_sec - b.modified.tv_sec) <= 2;
    if (a.mode != b.mode)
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
