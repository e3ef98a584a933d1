#pragma once

#include "platform/fs/CopyProgress.h"
#include "platform/fs/FileId.h"
#include "platform/fs/PlacementNames.h"
#include "platform/fs/TemporaryName.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class MoveBatch;
class PlacementFolder;
class PlacementMemory;

// A move that a rename cannot make, the letter folder being on another device: a synced
// copy takes the source's name in the letter folder (a second name of the file it
// replaces kept meanwhile), then the source goes, at once or with its batch.
class CrossDeviceMove
{
public:
    // How the move treats a file that stands at the name in the letter folder.
    enum class Standing
    {
        Kept,     // never touched: the move fails instead
        Replaced, // replaced, yet kept under a second name until the move has finished
    };

    // status is the source's, as looked at before the rename was tried; name is the one
    // the file takes in the letter folder.
    CrossDeviceMove(const QByteArray &source, const QByteArray &name, const SourceName &from,
                    const struct stat &status, PlacementFolder &placement, PlacementMemory &memory,
                    MoveBatch &batch, const CopyProgress &progress);

    // Makes the move, or leaves it to its batch once its copy stands in place; returns the
    // id of the placed file. Throws FsError.
    FileId run(Standing standing);

private:
    // The copy of a link, as a temporary link; returns the copy's own id.
    FileId copyLink(TemporaryName &copy);
    // The copy of a regular file, synced; returns its id. readBack: its bytes must be
    // compared before the source goes.
    FileId copyFile(TemporaryName &copy, bool &readBack);
    // A second name for the file at the target, so that a replacing move that cannot
    // finish can put it back (see the .cpp).
    TemporaryName backup(bool &unkept);

    const QByteArray &m_source;
    const SourceName &m_from;
    const struct stat &m_status;
    PlacementFolder &m_placement;
    PlacementMemory &m_memory;
    MoveBatch &m_batch;
    const CopyProgress &m_progress;
    // The letter folder and the target as the system calls reach them (the folder's
    // descriptor path where its own may not be trusted).
    const QByteArray m_folder;
    const QByteArray m_target;
    const QString m_action;
    struct stat m_copied; // what the copy is made of
};
