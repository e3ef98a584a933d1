#pragma once

#include "TestFiles.h"
#include "TmpfsMount.h"

#include <QByteArray>

#include <optional>

// A case's destination folder: a plain folder beside the source, or a tmpfs of its own
// at that path, so that every move crosses devices and is a copy and a deletion.
class DestinationFolder
{
public:
    DestinationFolder(const QByteArray &at, bool otherDevice) : m_at(at)
    {
        if (otherDevice)
            m_device.emplace(at);
        else
            makeFolder(at);
    }

    // Ready: a plain folder always, another device once it is mounted.
    bool isMounted() const { return !m_device || m_device->isMounted(); }
    const QByteArray &path() const { return m_at; }

private:
    QByteArray m_at;
    std::optional<TmpfsMount> m_device;
};
