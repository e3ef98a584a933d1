#include "platform/fs/PlacementMemory.h"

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
    m_crossings[Key(device, folder)].copyStep = step;
}

void PlacementMemory::clear()
{
    m_plainFolders.clear();
    m_crossings.clear();
}
