#include "platform/fs/NumberedBackup.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/FileStamp.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <QCoreApplication>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace {

// The number of a backup name of name, or 0 where entry is none.
qint64 backupNumber(QByteArrayView entry, const QByteArray &name)
{
    if (entry.size() < name.size() + 4 || !entry.startsWith(name) ||
        !entry.sliced(name.size()).startsWith(".~") || !entry.endsWith('~'))
        return 0;
    const QByteArrayView digits = entry.sliced(name.size() + 2).chopped(1);
    qint64 number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9' || number > std::numeric_limits<qint64>::max() / 10 - 1)
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// Whether a link failed because the volume has no hard links, rather than because of the
// file or the name.
bool linksUnsupported(int error)
{
    return error == EPERM || error == EMLINK || error == EXDEV || isNotSupported(error);
}

} // namespace

QByteArray NumberedBackup::nameFor(const QByteArray &name, qint64 number)
{
    return name + ".~" + QByteArray::number(number) + '~';
}

qint64 NumberedBackup::nextNumber(const QByteArray &folder, const QByteArray &name)
{
    qint64 highest = 0;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir))
            highest = qMax(highest, backupNumber(QByteArrayView(entry->d_name), name));
        ::closedir(dir);
    }
    return highest + 1;
}

NumberedBackup::Kept
NumberedBackup::keep(const QByteArray &folder, const QByteArray &name,
                     const std::function<void(const QByteArray &backupPath)> &beforeTry)
{
    const QByteArray target = folder + name;
    // Only a file is replaced; a folder standing there fails the overwrite as it stands.
    struct stat status;
    if (::lstat(target.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        return Kept();
    bool linking = true;
    // A folder that fills with backups as fast as they are looked for is given up on.
    for (qint64 number = nextNumber(folder, name), tries = 0; tries < 1000; ++number, ++tries) {
        Kept kept{folder + nameFor(name, number), How::Link};
        beforeTry(kept.path);
        int error = 0;
        if (linking &&
            ::linkat(AT_FDCWD, target.constData(), AT_FDCWD, kept.path.constData(), 0) != 0) {
            error = errno;
            linking = !linksUnsupported(error);
        }
        if (!linking) {
            kept.how = How::Renamed;
            error = renameNoReplace(target.constData(), kept.path.constData());
        }
        if (error == EEXIST)
            continue;
        if (error == ENOENT && !FileStamp::of(target))
            return Kept(); // gone meanwhile: nothing is replaced, nothing to keep
        if (error != 0)
            throw errnoError(error, kept.path, PathKind::File,
                             QCoreApplication::translate("NumberedBackup", "cannot keep %1")
                                 .arg(QString::fromUtf8(name)));
        if (const int synced = syncFolder(folder); synced != 0) {
            takeBack(target, kept);
            throw errnoError(synced, folder, PathKind::Folder);
        }
        return kept;
    }
    throw errnoError(EEXIST, target, PathKind::File);
}

void NumberedBackup::takeBack(const QByteArray &target, const Kept &kept)
{
    if (kept.how == How::Renamed) {
        renameNoReplace(kept.path.constData(), target.constData());
        return;
    }
    if (kept.how != How::Link)
        return;
    try {
        const std::optional<FileStamp> standing = FileStamp::of(target);
        const std::optional<FileStamp> backup = FileStamp::of(kept.path);
        if (standing && backup && standing->isSameFile(*backup))
            ::unlink(kept.path.constData());
    } catch (const FsError &) {
        // What cannot be looked at stays: a second name too many loses nothing.
    }
}
