#pragma once

#include "platform/fs/FilePattern.h"
#include "platform/fs/Heartbeat.h"
#include "platform/fs/NameList.h"

#include <QByteArray>
#include <QList>

// Which folder was read and when it last changed, to tell later whether it changed
// since. The modification time alone is not enough: tar, rsync -a and touch -d set it
// back after a file arrived; the change time they cannot set. A folder changed within
// the last two seconds is never taken as unchanged: its time stamps may be too coarse
// to show a second change (a FAT volume counts in two-second steps, others in clock
// ticks).
struct FolderStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool settled = false;

    // Whether a folder now stamped current certainly holds the same entries.
    bool isUnchangedAt(const FolderStamp &current) const
    {
        return settled && device == current.device && inode == current.inode &&
               modifiedNs == current.modifiedNs && changedNs == current.changedNs;
    }
};

// The files of a folder as listFolderFiles lists them through "*.*", and the folder's
// stamp taken before it was read.
struct FolderFiles
{
    NameList names;
    FolderStamp stamp;
};

// The regular files of folder (and links to regular files), hidden ones included,
// whose names match pattern, sorted ignoring case with ties broken by bytes, each with
// the kind the folder's listing gave it. Throws FsError when the folder cannot be read.
NameList listFolderFiles(const QByteArray &folder, const FilePattern &pattern);
// Every file of folder, beating heartbeat as it reads, when given.
FolderFiles readFolderFiles(const QByteArray &folder, Heartbeat *heartbeat = nullptr);
// The stamp folder has now. Throws FsError when it cannot be read.
FolderStamp folderStamp(const QByteArray &folder);

// The subfolders of folder (and links to folders) whose names do not begin with '.',
// in the same order. Throws FsError when the folder cannot be read.
QList<QByteArray> listSubfolders(const QByteArray &folder, Heartbeat *heartbeat = nullptr);
