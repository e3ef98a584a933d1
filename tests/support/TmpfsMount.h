#pragma once

#include "PrivateMounts.h"

#include <QByteArray>

#include <sys/mount.h>
#include <sys/stat.h>

// A tmpfs mounted for one test case and detached again however the case ends.
class TmpfsMount
{
public:
    explicit TmpfsMount(const QByteArray &at, const char *options = "size=64m") : m_at(at)
    {
        keepMountsPrivate();
        ::mkdir(at.constData(), 0755);
        m_mounted = ::mount("tmpfs", at.constData(), "tmpfs", 0, options) == 0;
    }
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool isMounted() const { return m_mounted; }
    const QByteArray &path() const { return m_at; }
    // Detaches it now, as a pulled card is: the mount point stays, a plain folder.
    bool unmount()
    {
        m_mounted = m_mounted && ::umount2(m_at.constData(), MNT_DETACH) != 0;
        return !m_mounted;
    }
    bool remountReadOnly()
    {
        return ::mount(nullptr, m_at.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_at;
    bool m_mounted = false;
};
