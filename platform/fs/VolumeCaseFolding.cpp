#include "platform/fs/VolumeCaseFolding.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <optional>

namespace {

// A field of /proc/self/mountinfo with its octal escapes (\040 for a space) undone.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                text.append(char(value));
                i += 3;
                continue;
            }
        }
        text.append(field[i]);
    }
    return text;
}

std::optional<CaseFolding> foldingOfType(const QByteArray &type)
{
    // A FUSE mount may carry its file system as a subtype: fuse.exfat, fuseblk.ntfs-3g.
    const QByteArray name =
        type.startsWith("fuse") && type.contains('.') ? type.mid(type.indexOf('.') + 1) : type;
    if (name == "exfat")
        return CaseFolding::ExfatUpcase;
    if (name == "ntfs" || name == "ntfs3" || name == "ntfs-3g" || name == "lowntfs-3g")
        return CaseFolding::NtfsUpcase;
    return std::nullopt;
}

// The file system a boot sector names (its OEM name); reading the device may be refused.
CaseFolding foldingOfBootSector(const QByteArray &device)
{
    const int fd = ::open(device.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return CaseFolding::Unicode;
    char sector[11];
    const bool read = ::pread(fd, sector, sizeof sector, 0) == ssize_t(sizeof sector);
    ::close(fd);
    const QByteArrayView oem = QByteArrayView(sector, sizeof sector).sliced(3);
    if (read && oem == "EXFAT   ")
        return CaseFolding::ExfatUpcase;
    if (read && oem == "NTFS    ")
        return CaseFolding::NtfsUpcase;
    return CaseFolding::Unicode;
}

} // namespace

CaseFolding volumeCaseFolding(const QByteArray &folder)
{
    struct stat status;
    if (::stat(folder.constData(), &status) != 0)
        return CaseFolding::Unicode;
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return CaseFolding::Unicode;
    const QByteArray device =
        QByteArray::number(major(status.st_dev)) + ':' + QByteArray::number(minor(status.st_dev));
    // Lines: id parent major:minor root mount-point options... - type source options.
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 3 || fields[2] != device || dash < 0 || dash + 2 >= fields.size())
            continue;
        const QByteArray &type = fields[dash + 1];
        if (const std::optional<CaseFolding> folding = foldingOfType(type))
            return *folding;
        if (type == "fuseblk")
            return foldingOfBootSector(unescaped(fields[dash + 2]));
        return CaseFolding::Unicode;
    }
    return CaseFolding::Unicode;
}
