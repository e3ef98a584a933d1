#pragma once

#include "ByteNamedTempDir.h"
#include "LoopVolume.h"

#include <optional>

// A case's own folder on the program's shared loop volume of a kind, removed again when
// the case ends; not made where the volume cannot come up (skipReason() says why).
class VolumeFolder
{
public:
    explicit VolumeFolder(LoopVolume::Kind kind) : m_volume(LoopVolume::shared(kind))
    {
        if (m_volume.isMounted())
            m_dir.emplace(m_volume.caseTemplate());
    }

    bool isMounted() const { return m_dir && m_dir->isValid(); }
    QString skipReason() const
    {
        return m_volume.isMounted() ? QStringLiteral("no folder on the %1 volume")
                                          .arg(QLatin1String(LoopVolume::name(m_volume.kind())))
                                    : m_volume.skipReason();
    }
    QByteArray path() const { return m_dir->path(); }
    QByteArray filePath(const QByteArray &name) const { return m_dir->filePath(name); }

private:
    LoopVolume &m_volume;
    std::optional<ByteNamedTempDir> m_dir;
};

#define REQUIRE_VOLUME(folder)                                                                     \
    do {                                                                                           \
        if (!(folder).isMounted())                                                                 \
            QSKIP(qPrintable((folder).skipReason()));                                              \
    } while (false)
