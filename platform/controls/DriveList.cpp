#include "platform/controls/DriveList.h"

#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// "C:", "d:" or any text that starts like a drive letter: on this system, the root.
bool isDriveText(const QByteArray &path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

void requireReadableFolder(const QByteArray &mountPoint)
{
    struct stat status;
    if (::stat(mountPoint.constData(), &status) != 0) {
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      QStringLiteral("Device unavailable: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!S_ISDIR(status.st_mode))
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      QStringLiteral("Device unavailable: not a folder"));
    if (::access(mountPoint.constData(), R_OK | X_OK) != 0) {
        throw FsError(ErrDeviceUnavailable, mountPoint,
                      QStringLiteral("Device unavailable: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

} // namespace

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    // The user's pick becomes the drive even when that volume is not ready: opening
    // it is the business of whoever follows the drive.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_selecting && index >= 0 && index < m_volumes.size())
            takeDrive(m_volumes[index].mountPoint);
    });
    m_drive = currentFolder();
    showVolumes(mountedVolumes());
}

void DriveList::setVolumes(const QList<Volume> &volumes)
{
    m_fed = true;
    showVolumes(volumes);
}

void DriveList::showPopup()
{
    if (!m_fed) {
        const QList<Volume> mounted = mountedVolumes();
        if (mounted != m_volumes)
            showVolumes(mounted);
    }
    QComboBox::showPopup();
}

void DriveList::showVolumes(const QList<Volume> &volumes)
{
    const int index = fillList(volumes);
    takeDrive(index >= 0 ? volumes[index].mountPoint : QByteArray());
}

int DriveList::fillList(const QList<Volume> &volumes)
{
    m_selecting = true;
    clear();
    m_volumes = volumes;
    for (const Volume &volume : volumes)
        addItem(volume.displayText());
    qsizetype index = -1;
    for (qsizetype i = 0; i < volumes.size() && index < 0; ++i) {
        if (volumes[i].mountPoint == m_drive)
            index = i;
    }
    if (index < 0)
        index = volumeIndexForPath(volumes, m_drive);
    if (index < 0 && !volumes.isEmpty())
        index = 0;
    setCurrentIndex(int(index));
    m_selecting = false;
    return int(index);
}

QList<Volume> DriveList::volumes() const
{
    return m_volumes;
}

QByteArray DriveList::drive() const
{
    return m_drive;
}

void DriveList::setDrive(const QByteArray &path)
{
    // A volume may have gone since the list was filled; its mount point is then a
    // plain folder of another volume, which is the one to select.
    if (!m_fed) {
        const QList<Volume> mounted = mountedVolumes();
        if (mounted != m_volumes)
            fillList(mounted);
    }
    const qsizetype index =
        volumeIndexForPath(m_volumes, isDriveText(path) ? QByteArray("/") : path);
    if (index < 0)
        throw FsError(ErrDeviceUnavailable, path,
                      QStringLiteral("Device unavailable: no such drive"));
    requireReadableFolder(m_volumes[index].mountPoint);
    selectIndex(int(index));
}

void DriveList::selectIndex(int index)
{
    m_selecting = true;
    setCurrentIndex(index);
    m_selecting = false;
    takeDrive(m_volumes[index].mountPoint);
}

void DriveList::takeDrive(const QByteArray &drive)
{
    if (drive == m_drive)
        return;
    m_drive = drive;
    emit driveChanged();
}
