#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>
#include <QString>

// The folder a file is placed into. In a shared sticky, world-writable folder (such as
// /tmp) anyone may put a link or a folder of their own under a letter folder's name and
// swap it between a check and its use. There a link is followed only if it belongs to
// the runner or to root, the rule the kernel applies to such folders, and the folder is
// opened once: the placement then works inside the folder opened, through its
// descriptor, whatever is renamed meanwhile. Elsewhere the folder is used as it is.
class PlacementFolder
{
public:
    // Throws FsError (70) for a link that must not be followed; action names what was
    // being done, for the message.
    PlacementFolder(const QByteArray &folder, const QString &action);

    // The folder to work in, ending in '/': the folder itself, or its descriptor's path.
    const QByteArray &path() const { return m_path; }
    // The error with the descriptor's path told as the folder's own.
    FsError named(const FsError &error) const;

private:
    QByteArray m_folder;
    QByteArray m_path;
    UniqueFd m_fd;
};
