#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <optional>

enum class Placing
{
    Move,
    Copy,
};

// The folder a file is placed into, opened once and used through its descriptor from
// then on, whatever is renamed meanwhile. In a shared sticky, world-writable folder (such
// as /tmp) anyone may put a link or a folder of their own under a letter folder's name and
// swap it between a check and its use: there a link is followed only if it belongs to the
// runner or to root, the rule the kernel applies to such folders. Elsewhere a link is
// followed, once.
class PlacementFolder
{
public:
    // Throws FsError: 70 for a link that must not be followed, the folder's own failure
    // where it cannot be opened (nothing there, no folder); action names what was being
    // done, for the message.
    PlacementFolder(const QByteArray &folder, const QString &action);

    // The folder to work in, ending in '/': the folder itself, or its descriptor's path.
    const QByteArray &path() const { return m_path; }
    // The folder as it was given, ending in '/'.
    const QByteArray &folder() const { return m_folder; }
    // The folder held open (O_PATH), for the *at calls. Throws FsError naming action.
    int descriptor(const QString &action);
    // The error with the descriptor's path told as the folder's own.
    FsError named(const FsError &error) const;
    // Whether the folder's name still leads to the folder opened (the same way: through a
    // link only where one was followed). One renamed away or replaced meanwhile is opened
    // anew, so that files go where the log says they went.
    bool isStillThere() const;
    // Whether the folder's path may be used as it stands for the rest of a run: its parent
    // is not shared, or it is shared but the folder standing there is no link and belongs,
    // as the parent does, to the runner or root, so that nobody else can swap it.
    bool staysPlain() const { return m_staysPlain; }
    // Whether the folder takes only new names (chattr +a): a name put there can never be
    // renamed or removed again. Asked once, when first needed; where the flags cannot be
    // read (a file system without them, no right to read the folder) it takes anything.
    // Throws FsError naming action where the folder cannot be opened.
    bool onlyAppends(const QString &action);
    // The text that names placing into the folder in messages, kept once made.
    QString &actionText(Placing placing)
    {
        return placing == Placing::Move ? m_movingText : m_copyingText;
    }

private:
    QByteArray m_folder;
    QByteArray m_path;
    // The folder's name in its parent held open, or else its path as given, without the
    // '/' at its end.
    QByteArray m_name;
    UniqueFd m_parent;
    UniqueFd m_fd;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_followed = true;
    bool m_staysPlain = false;
    std::optional<bool> m_onlyAppends;
    QString m_movingText;
    QString m_copyingText;
};
