#pragma once

#include "platform/fs/FilePlacement.h"
#include "platform/fs/PlacementFolder.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>

// What placing files has shown that holds for the rest of a run, so that later files
// are spared the same questions: letter folders as they were opened (each held open, so
// that every file of the run goes into the folder first opened), and, per source device and letter
// folder, that a rename crosses devices and which way of copying bytes works there.
class PlacementMemory
{
public:
    // The folder (ending in '/') opened before in this run, or null.
    PlacementFolder *knownFolder(const QByteArray &folder) const;
    void keepFolder(std::unique_ptr<PlacementFolder> folder);
    // Something failed there: the folder is opened anew next time.
    void forgetFolder(const QByteArray &folder) { m_folders.erase(folder); }

    // The folder the run's sources are in, held open (O_PATH) once asked for; -1 where it
    // cannot be opened.
    int sourceFolder(QByteArrayView folder);
    // The device of the folder sourceFolder last opened; 0 where it could not be opened.
    dev_t sourceDevice() const { return m_sourceDevice; }
    // Whether that folder is shared: sticky and world-writable (as /tmp), so that anyone
    // may have put a link there.
    bool sourceShared() const { return m_sourceShared; }

    bool renameCrosses(dev_t device, const QByteArray &folder) const;
    void rememberRenameCrosses(dev_t device, const QByteArray &folder);
    CopyStep copyStep(dev_t device, const QByteArray &folder) const;
    void rememberCopyStep(dev_t device, const QByteArray &folder, CopyStep step);
    // Whether a device shows a file under the same inode number from one look to the
    // next; empty until told.
    std::optional<bool> inodesHold(dev_t device) const;
    void rememberInodesHold(dev_t device, bool hold) { m_inodesHold[quint64(device)] = hold; }

    void clear();

private:
    struct Crossing
    {
        bool renameCrosses = false;
        CopyStep copyStep = CopyStep::CopyFileRange;
    };
    using Key = QPair<quint64, QByteArray>;

    // A run may meet thousands of first characters: only so many descriptors are kept.
    static constexpr std::size_t keptFolders = 64;
    std::map<QByteArray, std::unique_ptr<PlacementFolder>> m_folders;
    QHash<Key, Crossing> m_crossings;
    QByteArray m_sourcePath;
    UniqueFd m_source;
    dev_t m_sourceDevice = 0;
    QHash<quint64, bool> m_inodesHold;
    bool m_sourceShared = false;
};
