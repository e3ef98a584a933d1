#pragma once

#include "PrivateMounts.h"

#include <QByteArray>

#include <sys/mount.h>
#include <sys/stat.h>

// Another view of a folder at a second path, detached again however the case ends;
// made read-only, it refuses every change while the folder itself stays writable.
class BindMount
{
public:
    BindMount(const QByteArray &folder, const QByteArray &at, bool readOnly) : m_at(at)
    {
        keepMountsPrivate();
        ::mkdir(at.constData(), 0755);
        m_mounted = ::mount(folder.constData(), at.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m_mounted && readOnly)
            m_mounted = ::mount(nullptr, at.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                                nullptr) == 0;
    }
    ~BindMount() { ::umount2(m_at.constData(), MNT_DETACH); }
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool isMounted() const { return m_mounted; }
    const QByteArray &path() const { return m_at; }

private:
    QByteArray m_at;
    bool m_mounted = false;
};
