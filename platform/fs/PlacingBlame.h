#pragma once

#include "platform/fs/FsError.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class PlacementFolder;

// Which path a failed placement is blamed on, and the texts that say what was being done.

// "cannot move to <folder>", "cannot copy to <folder>".
QString movingTo(const QByteArray &folder);
QString copyingTo(const QByteArray &folder);
// A volume that cannot hold a name (exFAT and ":", for one) may answer "no such file"
// for a folder and a source that are both there. Said so, with the number the kernel's
// own FAT drivers give (EINVAL), rather than as a missing file.
FsError refusedName(const QByteArray &target, const QString &action);
// A failed rename or link of source to target, blamed on what it concerns.
FsError placingError(int error, const QByteArray &source, const QByteArray &folder,
                     const QByteArray &target, const QString &action);
// Throws FsError unless the status is a regular file's or a link's: only those are placed.
void requirePlaceable(const struct stat &status, const QByteArray &path);
// A letter folder that takes only new names (chattr +a) keeps for good any name put into
// it: a temporary copy, link or kept old file there could never be renamed or removed
// again. Throws FsError for such a folder; a plain rename or an unnamed file linked in
// place leaves no such name and may go on.
void refuseOnlyAppending(PlacementFolder &folder, const QString &action);
