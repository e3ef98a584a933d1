#pragma once

#include "TestFiles.h"
#include "TmpfsMount.h"
#include "VolumeFolder.h"

#include <QByteArray>

#include <optional>

// A case's destination folder: a plain folder beside the source; a tmpfs of its own at
// that path, so that every move crosses devices and is a copy and a deletion; or a
// folder "dest" in the case's own folder on a loop volume. isMounted() says whether it
// is ready, skipReason() why not (REQUIRE_VOLUME).
class DestinationFolder
{
public:
    DestinationFolder(const QByteArray &at, bool otherDevice, const char *options = "size=64m")
        : m_at(at)
    {
        if (otherDevice)
            m_device.emplace(at, options);
        else
            makeFolder(at);
    }
    explicit DestinationFolder(LoopVolume::Kind kind) : m_volume(std::in_place, kind)
    {
        if (m_volume->isMounted()) {
            m_at = m_volume->filePath("dest");
            makeFolder(m_at);
        }
    }

    bool isMounted() const
    {
        return m_volume ? m_volume->isMounted() : !m_device || m_device->isMounted();
    }
    QString skipReason() const
    {
        return m_volume ? m_volume->skipReason() : QStringLiteral("cannot mount here (needs root)");
    }
    const QByteArray &path() const { return m_at; }
    // On a volume: the case's folder there, which holds the destination.
    const VolumeFolder *volumeFolder() const { return m_volume ? &*m_volume : nullptr; }

private:
    std::optional<VolumeFolder> m_volume;
    QByteArray m_at;
    std::optional<TmpfsMount> m_device;
};
