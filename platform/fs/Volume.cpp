#include "platform/fs/Volume.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/VisibleName.h"

#include <QCoreApplication>
#include <QHash>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Mount
{
    QByteArray mountPoint;
    QByteArray source;
};

// mountinfo writes space, tab, newline and backslash as three octal digits.
QByteArray unescapeOctal(const QByteArray &field)
{
    QByteArray result;
    result.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                result.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

bool isMediaFolder(const QByteArray &mountPoint)
{
    return BytePath::isAtOrUnder(mountPoint, "/media") ||
           BytePath::isAtOrUnder(mountPoint, "/run/media") ||
           BytePath::isAtOrUnder(mountPoint, "/mnt");
}

bool isPseudoFileSystem(const QByteArray &type)
{
    static const QList<QByteArray> pseudo{
        "proc",       "sysfs",   "devtmpfs", "devpts",    "cgroup",      "cgroup2",
        "securityfs", "debugfs", "tracefs",  "configfs",  "fusectl",     "mqueue",
        "hugetlbfs",  "pstore",  "bpf",      "autofs",    "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs",    "ramfs",    "selinuxfs", "nfsd"};
    return pseudo.contains(type);
}

// Containers mount single files (/etc/hosts...) and the system's own trees from block
// devices; none of them is a drive.
bool isSystemPlace(const QByteArray &mountPoint)
{
    for (const char *folder : {"/etc", "/proc", "/sys", "/dev"}) {
        if (BytePath::isAtOrUnder(mountPoint, folder))
            return true;
    }
    return false;
}

// Whether a person would pick this mount as a drive: a file system on a block
// device, or whatever real medium is mounted in the folders for removable media.
bool isPickable(const QByteArray &mountPoint, const QByteArray &type, const QByteArray &source)
{
    if (isSystemPlace(mountPoint))
        return false;
    if (isMediaFolder(mountPoint))
        return !isPseudoFileSystem(type);
    // Read-only images (snap packages and the like) are not drives.
    return source.startsWith("/dev/") && type != "squashfs";
}

// The mounts shown as drives: "/" first, then the others in mount order, once each.
QList<Mount> pickableMounts(const QByteArray &mountInfo)
{
    QList<Mount> mounts{Mount{"/", {}}};
    QHash<QByteArray, qsizetype> indexOfMountPoint{{"/", 0}};
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-", 6);
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        const QByteArray mountPoint = unescapeOctal(fields[4]);
        const QByteArray type = fields[separator + 1];
        const QByteArray source = unescapeOctal(fields[separator + 2]);
        if (mountPoint != "/" && !isPickable(mountPoint, type, source))
            continue;
        // A later mount on the same point hides the earlier one.
        const auto known = indexOfMountPoint.constFind(mountPoint);
        if (known != indexOfMountPoint.constEnd()) {
            mounts[*known].source = source;
            continue;
        }
        indexOfMountPoint.insert(mountPoint, mounts.size());
        mounts.append(Mount{mountPoint, source});
    }
    return mounts;
}

QByteArray readWholeFile(const char *path)
{
    QByteArray content;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(buffer, got);
    }
    ::close(fd);
    return content;
}

QByteArray realPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// udev names the links after the label, writing awkward bytes as \xHH.
QString decodeLabel(const QByteArray &linkName)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < linkName.size(); ++i) {
        if (linkName[i] == '\\' && i + 3 < linkName.size() && linkName[i + 1] == 'x') {
            bool ok = false;
            const int value = linkName.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 3;
                continue;
            }
        }
        bytes.append(linkName[i]);
    }
    return displayName(bytes);
}

// Device path -> label, from the links in /dev/disk/by-label.
QHash<QByteArray, QString> labelsByDevice()
{
    QHash<QByteArray, QString> labels;
    const QByteArray folder("/dev/disk/by-label");
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return labels;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        const QByteArray device = realPath(folder + '/' + name);
        if (!device.isEmpty())
            labels.insert(device, decodeLabel(name));
    }
    ::closedir(dir);
    return labels;
}

} // namespace

QString Volume::displayText() const
{
    // A label comes from the medium itself; like names, it is shown on one line.
    if (label.isEmpty())
        return visibleName(mountPoint);
    return QStringLiteral("%1 [%2]").arg(visibleName(mountPoint), visibleText(label));
}

QList<Volume> parseMountInfo(const QByteArray &mountInfo)
{
    QList<Volume> volumes;
    for (const Mount &mount : pickableMounts(mountInfo))
        volumes.append(Volume{mount.mountPoint, {}});
    return volumes;
}

QList<Volume> mountedVolumes()
{
    const QHash<QByteArray, QString> labels = labelsByDevice();
    QList<Volume> volumes;
    for (const Mount &mount : pickableMounts(readWholeFile("/proc/self/mountinfo"))) {
        // The device links live in /dev, never on the mounted volume.
        QString label;
        if (mount.source.startsWith("/dev/"))
            label = labels.value(realPath(mount.source));
        volumes.append(Volume{mount.mountPoint, label});
    }
    return volumes;
}

void requireReadableFolder(const QByteArray &mountPoint)
{
    struct stat status;
    if (::stat(mountPoint.constData(), &status) != 0) {
        // Taken before the translation, which may touch errno.
        const int error = errno;
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      QCoreApplication::translate("Volume", "Device unavailable: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    if (!S_ISDIR(status.st_mode))
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      QCoreApplication::translate("Volume", "Device unavailable: not a folder"));
    if (::access(mountPoint.constData(), R_OK | X_OK) != 0) {
        const int error = errno;
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      QCoreApplication::translate("Volume", "Device unavailable: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
}

qsizetype volumeIndexForPath(const QList<Volume> &volumes, const QByteArray &path)
{
    qsizetype best = -1;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        const QByteArray &mountPoint = volumes[i].mountPoint;
        if (BytePath::isAtOrUnder(path, mountPoint) &&
            (best < 0 || mountPoint.size() > volumes[best].mountPoint.size()))
            best = i;
    }
    return best;
}
