#pragma once

#include "platform/fs/Volume.h"

#include <QComboBox>

// The drive list: one entry per volume, its value the volume's mount point.
class DriveList : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveList(QWidget *parent = nullptr);

    // Replaces the volumes shown (tests feed their own); keeps the drive if still listed.
    void setVolumes(const QList<Volume> &volumes);
    QList<Volume> volumes() const;

    QByteArray drive() const;
    // Selects the volume holding path ("C:" means the root volume), among those mounted
    // now unless volumes were fed. Throws FsError (68) when that volume is no longer
    // mounted or cannot be read.
    void setDrive(const QByteArray &path);

    // Opening the list looks for media mounted since, unless volumes were fed.
    void showPopup() override;

signals:
    // Emitted synchronously, before setDrive returns, whenever the drive changes.
    void driveChanged();

private:
    void showVolumes(const QList<Volume> &volumes);
    // Shows volumes without changing the drive; returns the entry now current.
    int fillList(const QList<Volume> &volumes);
    void selectIndex(int index);
    void takeDrive(const QByteArray &drive);

    QList<Volume> m_volumes;
    QByteArray m_drive;
    bool m_selecting = false;
    bool m_fed = false;
};
