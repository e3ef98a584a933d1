#pragma once

#include "platform/fs/FilePlacement.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <sys/types.h>

// What placing files has shown that holds for the rest of a run, so that later files
// are spared the same questions: letter folders whose path may be used as it stands,
// and, per source device and letter folder, that a rename crosses devices and which
// way of copying bytes works there.
class PlacementMemory
{
public:
    bool isPlainFolder(const QByteArray &folder) const { return m_plainFolders.contains(folder); }
    void rememberPlainFolder(const QByteArray &folder) { m_plainFolders.insert(folder); }
    // Something failed there: the folder is looked at anew next time.
    void forgetFolder(const QByteArray &folder) { m_plainFolders.remove(folder); }

    bool renameCrosses(dev_t device, const QByteArray &folder) const;
    void rememberRenameCrosses(dev_t device, const QByteArray &folder);
    CopyStep copyStep(dev_t device, const QByteArray &folder) const;
    void rememberCopyStep(dev_t device, const QByteArray &folder, CopyStep step);

    void clear();

private:
    struct Crossing
    {
        bool renameCrosses = false;
        CopyStep copyStep = CopyStep::CopyFileRange;
    };
    using Key = QPair<quint64, QByteArray>;

    QSet<QByteArray> m_plainFolders;
    QHash<Key, Crossing> m_crossings;
};
