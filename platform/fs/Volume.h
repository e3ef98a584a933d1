#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A mounted volume a person would pick, in place of a drive.
struct Volume
{
    QByteArray mountPoint;
    QString label; // empty when unknown

    // "mount point [label]", or the mount point alone.
    QString displayText() const;
    bool operator==(const Volume &) const = default;
};

// The volumes of /proc/self/mountinfo text: "/" first, then the file systems on block
// devices and removable media, never pseudo file systems.
QList<Volume> parseMountInfo(const QByteArray &mountInfo);
// The volumes mounted now, from the mount table alone: no mounted file system is
// touched, so a volume that does not answer holds up nothing here.
QList<Volume> mountedVolumes();
// Throws FsError 68 naming mountPoint unless it is a folder we may open. This asks the
// volume itself: see callVolume.
void requireReadableFolder(const QByteArray &mountPoint);
// The volume holding path: the deepest mount point that contains it, or -1.
qsizetype volumeIndexForPath(const QList<Volume> &volumes, const QByteArray &path);
