#include "platform/fs/VolumeCaseFolding.h"

#include "platform/fs/VolumeUpcase.h"

#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>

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

enum class Kind
{
    Other,
    Exfat,
    Ntfs,
};

Kind kindOfType(const QByteArray &type)
{
    // A FUSE mount may carry its file system as a subtype: fuse.exfat, fuseblk.ntfs-3g.
    const QByteArray name =
        type.startsWith("fuse") && type.contains('.') ? type.mid(type.indexOf('.') + 1) : type;
    if (name == "exfat")
        return Kind::Exfat;
    if (name == "ntfs" || name == "ntfs3" || name == "ntfs-3g" || name == "lowntfs-3g")
        return Kind::Ntfs;
    return Kind::Other;
}

// The table the volume at source carries, where its device can be read (a plain user
// may not), else the default one of its kind. A FUSE mount that names no type is recognised
// by its boot sector, or not at all.
CaseFolding foldingOfVolume(const QByteArray &source, Kind kind)
{
    // A source is read only where it is a device or an image, never whatever else a mount
    // may name there.
    const int fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat status;
    std::shared_ptr<const CaseFolding::Table> table;
    if (fd >= 0 && ::fstat(fd, &status) == 0 &&
        (S_ISBLK(status.st_mode) || S_ISREG(status.st_mode))) {
        if (kind != Kind::Ntfs && (table = readExfatUpcase(fd)))
            kind = Kind::Exfat;
        else if (kind != Kind::Exfat && (table = readNtfsUpcase(fd)))
            kind = Kind::Ntfs;
    }
    if (fd >= 0)
        ::close(fd);
    if (table)
        return CaseFolding(table);
    if (kind == Kind::Exfat)
        return CaseFolding::exfatDefault();
    if (kind == Kind::Ntfs)
        return CaseFolding::ntfsDefault();
    return CaseFolding();
}

} // namespace

CaseFolding volumeCaseFolding(const QByteArray &folder)
{
    struct stat status;
    if (::stat(folder.constData(), &status) != 0)
        return CaseFolding();
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return CaseFolding();
    const QByteArray device =
        QByteArray::number(major(status.st_dev)) + ':' + QByteArray::number(minor(status.st_dev));
    // Lines: id parent major:minor root mount-point options... - type source options.
    for (const QByteArray &line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 3 || fields[2] != device || dash < 0 || dash + 2 >= fields.size())
            continue;
        const QByteArray &type = fields[dash + 1];
        const Kind kind = kindOfType(type);
        if (kind == Kind::Other && type != "fuseblk")
            return CaseFolding();
        return foldingOfVolume(unescaped(fields[dash + 2]), kind);
    }
    return CaseFolding();
}
