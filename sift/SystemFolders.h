#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The folders of the operating system, where no run takes or places files: "/" itself,
// /bin, /boot, /etc, /lib*, /sbin, /usr, /var but /var/tmp, and the mount points that
// are never drives (/dev, /proc, /sys, /run but /run/media), with their subfolders.
// Users' folders, /tmp, /var/tmp, /media, /mnt and other volumes are not among them.
class SystemFolders
{
public:
    // Whether path, absolute and resolved (no link, no "." or ".." in it), is one of them.
    static bool contains(QByteArrayView path);
    // The folder as the system finds it: absolute, its links followed and "." and ".."
    // resolved. Of a path that does not all exist, the part that does is resolved and
    // the rest joined to it as written.
    static QByteArray resolved(const QByteArray &path);
    // Why a run may not work in folder, or nothing when it may.
    static QString refusal(const QByteArray &folder);
};
