#pragma once

#include "PrivateMounts.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// A FUSE file system that never answers, like a network share whose server has gone:
// /dev/fuse is mounted and no request is ever read from it, so every call into the
// mount waits. Made only in a mount namespace of this test's own; ending it (lazy
// unmount, then closing the connection) makes the waiting calls fail.
class HungFuseMount
{
public:
    explicit HungFuseMount(const QByteArray &at) : m_at(at)
    {
        if (!keepMountsPrivate())
            return;
        m_connection = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_connection < 0)
            return;
        ::mkdir(at.constData(), 0755);
        const QByteArray options =
            "fd=" + QByteArray::number(m_connection) + ",rootmode=40000,user_id=0,group_id=0";
        m_mounted = ::mount("ordwick-hung", at.constData(), "fuse.ordwick-hung",
                            MS_NOSUID | MS_NODEV, options.constData()) == 0;
        if (!m_mounted)
            end();
    }
    ~HungFuseMount() { end(); }
    HungFuseMount(const HungFuseMount &) = delete;
    HungFuseMount &operator=(const HungFuseMount &) = delete;

    bool isMounted() const { return m_mounted; }
    const QByteArray &path() const { return m_at; }

    void end()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
        m_mounted = false;
        if (m_connection >= 0)
            ::close(m_connection);
        m_connection = -1;
        ::rmdir(m_at.constData());
    }

private:
    QByteArray m_at;
    int m_connection = -1;
    bool m_mounted = false;
};
