#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The folder a file is placed into. In a shared sticky, world-writable folder (such as
// /tmp) anyone may put a link or a folder of their own under a letter folder's name and
// swap it between a check and its use. There a link is followed only if it belongs to
// the runner or to root, the rule the kernel applies to such folders, and the folder is
// opened once: the placement then works inside the folder opened, through its
// descriptor, whatever is renamed meanwhile. Elsewhere the folder is used as it is, and
// opened only when names in it must be reached through it (temporary names).
class PlacementFolder
{
public:
    // Throws FsError (70) for a link that must not be followed; action names what was
    // being done, for the message.
    PlacementFolder(const QByteArray &folder, const QString &action);
    // A folder already found to stay plain (staysPlain) in this run: used as it is.
    explicit PlacementFolder(const QByteArray &folder);

    // The folder to work in, ending in '/': the folder itself, or its descriptor's path.
    const QByteArray &path() const { return m_path; }
    // The folder as it was given, ending in '/'.
    const QByteArray &folder() const { return m_folder; }
    // The folder held open (O_PATH), for the *at calls: the one opened in a shared folder,
    // else opened on first use and kept. Throws FsError naming action.
    int descriptor(const QString &action);
    // The error with the descriptor's path told as the folder's own.
    FsError named(const FsError &error) const;
    // Whether the folder's path may be used as it stands for the rest of a run: its parent
    // is not shared, or it is shared but the folder standing there is no link and belongs,
    // as the parent does, to the runner or root, so that nobody else can swap it.
    bool staysPlain() const { return m_staysPlain; }
    // Whether the folder takes only new names (chattr +a): a name put there can never be
    // renamed or removed again. Asked once, when first needed; where the flags cannot be
    // read (a file system without them, no right to read the folder) it takes anything.
    // Throws FsError naming action where the folder cannot be opened.
    bool onlyAppends(const QString &action);

private:
    QByteArray m_folder;
    QByteArray m_path;
    UniqueFd m_fd;
    bool m_staysPlain = false;
    std::optional<bool> m_onlyAppends;
};
