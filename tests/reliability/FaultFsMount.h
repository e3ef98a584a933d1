#pragma once

#include "MountDaemon.h"
#include "PrivateMounts.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QtGlobal>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

// The tests' own FUSE file system (faultfs, named by ORDWICK_FAULTFS) showing a backing
// folder at a mount point with the faults its options ask for, for one test case;
// unmounted again however the case ends; its daemon dies with the test. Where FUSE or
// the program is missing, it is simply not mounted.
class FaultFsMount
{
public:
    FaultFsMount(const QByteArray &backing, const QByteArray &at, const QByteArrayList &options)
        : m_at(at)
    {
        keepMountsPrivate();
        const QByteArray program = QFile::encodeName(qEnvironmentVariable("ORDWICK_FAULTFS"));
        if (program.isEmpty() || ::access(program.constData(), X_OK) != 0 ||
            ::access("/dev/fuse", R_OK | W_OK) != 0)
            return;
        ::mkdir(backing.constData(), 0755);
        ::mkdir(at.constData(), 0755);
        QByteArrayList arguments{program, backing, at};
        arguments += options;
        m_daemon.emplace(arguments, at, MountDaemon::Output::Shown);
    }
    // Unmounted first; the daemon then ends (MountDaemon).
    ~FaultFsMount()
    {
        if (isMounted())
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    FaultFsMount(const FaultFsMount &) = delete;
    FaultFsMount &operator=(const FaultFsMount &) = delete;

    // The file system's daemon ends at once, as a server that will not come back: every
    // call held or still to come fails.
    void killDaemon()
    {
        if (m_daemon)
            m_daemon->kill();
    }

    bool isMounted() const { return m_daemon && m_daemon->isMounted(); }
    const QByteArray &path() const { return m_at; }

private:
    QByteArray m_at;
    std::optional<MountDaemon> m_daemon;
};

#define REQUIRE_FAULTFS(mount)                                                                     \
    do {                                                                                           \
        if (!(mount).isMounted())                                                                  \
            QSKIP("cannot mount the fault-injecting FUSE file system here");                       \
    } while (false)
