#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

#include <ctime>
#include <map>

// What exists at one path, as the checks compare it.
struct TreeEntry
{
    enum class Kind
    {
        File,
        Folder,
        Link,
        Other // FIFO, socket, device node
    };
    Kind kind = Kind::File;
    QByteArray content; // a file's bytes, or a link's target
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    timespec modified{};
    dev_t device = 0;
    ino_t inode = 0;
    // For a link: what it leads to, followed to the end.
    bool linksToFolder = false;
    bool linksToFile = false;
    QByteArray linkedContent;
    // Extended attributes (ACLs among them) by name; none known where the file system
    // has none.
    std::map<QByteArray, QByteArray> attributes;
    bool attributesKnown = false;
    // False on volumes that keep no mode bits and coarse times (FAT, exFAT, NTFS).
    bool keepsUnixMetadata = true;
};

// Absolute path -> entry, for every entry under some roots (the roots themselves
// included), links not followed and mounts crossed. Inside a folder whose volume finds
// names under any case, the names are case-folded (treeKey), so that two spellings of
// one file are one entry.
using FileTree = std::map<QByteArray, TreeEntry>;

FileTree snapshotTree(const QList<QByteArray> &roots);
// The key of path in trees snapshotTree made: case-folded in the folders it found to
// ignore case.
QByteArray treeKey(const QByteArray &path);

// Whether two entries hold the same thing: kind, bytes and mode, and for files the
// modification time too.
bool sameContent(const TreeEntry &a, const TreeEntry &b);

// Whether two entries have the same owner, group and extended attributes (where both
// file systems have them).
bool sameOwnership(const TreeEntry &a, const TreeEntry &b);

// Names are shown percent-encoded in failure texts, so control bytes stay readable.
QByteArray printable(const QByteArray &path);
