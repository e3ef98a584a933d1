/*
 * Holds what a run has learned in maps keyed by folder, by device, or by both, and keeps one
 * source folder open at a time. Asking about an unknown pair of device and folder gives the
 * defaults and stores nothing; only the remember methods add entries. Clearing drops it all
 * together.
 */
#include "platform/fs/PlacementMemory.h"

#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/SharedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

PlacementFolder *PlacementMemory::knownFolder(const QByteArray &folder) const
{
    const auto it = m_folders.find(folder);
    return it == m_folders.end() ? nullptr : it->second.get();
}

void PlacementMemory::keepFolder(std::unique_ptr<PlacementFolder> folder)
{
    // At 64 folders the whole map is emptied, not one entry, so any pointer knownFolder gave out
    // earlier is dead after this call.
    if (m_folders.size() >= keptFolders)
        m_folders.clear();
    const QByteArray key = folder->folder();
    m_folders[key] = std::move(folder);
}

int PlacementMemory::sourceFolder(QByteArrayView folder)
{
    // Sources that follow each other in one folder share the descriptor. A folder that failed to
    // open is tried again at each call.
    if (!m_source.isOpen() || m_sourcePath != folder) {
        m_sourcePath = folder.toByteArray();
        m_source.reset(retryOnInterrupt(
            [&] { return ::open(m_sourcePath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
        struct stat status;
        const bool known = m_source.isOpen() && ::fstat(m_source.get(), &status) == 0;
        // Both answers are set anew with each open, also a failed one, so they never describe the
        // folder held before.
        m_sourceDevice = known ? status.st_dev : 0;
        m_sourceShared = known && isSharedFolder(status);
    }
    return m_source.get();
}

bool PlacementMemory::renameCrosses(dev_t device, const QByteArray &folder) const
{
    return m_crossings.value(Key(device, folder)).renameCrosses;
}

void PlacementMemory::rememberRenameCrosses(dev_t device, const QByteArray &folder)
{
    m_crossings[Key(device, folder)].renameCrosses = true;
}

CopyStep PlacementMemory::copyStep(dev_t device, const QByteArray &folder) const
{
    return m_crossings.value(Key(device, folder)).copyStep;
}

void PlacementMemory::rememberCopyStep(dev_t device, const QByteArray &folder, CopyStep step)
{
    // Only this field is written: a crossing already remembered for the pair stays.
    m_crossings[Key(device, folder)].copyStep = step;
}

std::optional<bool> PlacementMemory::inodesHold(dev_t device) const
{
    const auto it = m_inodesHold.constFind(quint64(device));
    return it == m_inodesHold.cend() ? std::nullopt : std::optional<bool>(*it);
}

void PlacementMemory::clear()
{
    m_inodesHold.clear();
    m_folders.clear();
    m_crossings.clear();
    m_source.reset();
    m_sourcePath.clear();
    m_sourceDevice = 0;
    m_sourceShared = false;
}
