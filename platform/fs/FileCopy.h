#pragma once

#include "platform/fs/FileId.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/TemporaryName.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <optional>

class PlacementFolder;

// What a copy is made for: what it keeps of its source and whether it is synced.
enum class CopyPurpose
{
    // A plain copy, which the source outlives: what fstat gave, not synced, as a crash
    // loses nothing and syncing each one would cost a journal commit per file.
    Copy,
    // A copy that replaces a file: synced, as it is about to stand for that file.
    ReplacingCopy,
    // A move's copy, about to stand for a source that will be deleted: read to the very
    // end, with owner, group and extended attributes where they can be given, and synced.
    Move,
};

// The copy of one open regular file into a letter folder, as a new temporary file or an
// unnamed one. Every failure throws FsError naming action.
class FileCopy
{
public:
    // in is open on the file whose status is source; step starts the copy and is left
    // at the step that did it; progress hears of every step.
    FileCopy(int in, const struct stat &source, PlacementFolder &folder, CopyStep &step,
             const QString &action, const CopyProgress &progress);

    // Writes the copy to a new temporary file in the folder, held by temporary, and
    // returns its id; target names the file it is for, for messages.
    FileId writeTemporary(const QByteArray &target, TemporaryName &temporary, CopyPurpose purpose);
    // Writes a plain copy to an unnamed file in the folder and links that in as name: no
    // half-written copy ever stands under any name, not even after a crash, and the link
    // never replaces anything. Empty where the file system has no unnamed files (or
    // /proc is missing); nothing is left behind then.
    std::optional<FileId> writeUnnamed(const QByteArray &name, const QByteArray &target);

private:
    // Fills out with the bytes, mode and times of the source; 0 or the errno of what
    // failed, and the copy's status in written.
    int fill(int out, CopyPurpose purpose, struct stat &written);

    const int m_in;
    const struct stat &m_source;
    PlacementFolder &m_folder;
    CopyStep &m_step;
    const QString &m_action;
    const CopyProgress &m_progress;
};

// Recreates the link source as a temporary link in folder, with its owner and times.
void writeTemporaryLink(const QByteArray &source, const struct stat &status,
                        PlacementFolder &folder, TemporaryName &temporary, const QString &action);

// Puts a finished temporary file under the name in the folder open as at (or a path,
// with AT_FDCWD): never over an existing file unless replace says so. target names it
// for messages.
void placeTemporaryAt(TemporaryName &temporary, int at, const QByteArray &name,
                      const QByteArray &target, bool replace, const QString &action);
