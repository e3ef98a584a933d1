#pragma once

#include "PrivateMounts.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QThread>
#include <QtGlobal>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// The tests' own FUSE file system (faultfs, named by ORDWICK_FAULTFS) showing a backing
// folder at a mount point with the faults its options ask for, for one test case;
// unmounted again however the case ends. Where FUSE or the program is missing, it
// is simply not mounted.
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
        struct stat before;
        if (::stat(at.constData(), &before) != 0)
            return;

        QByteArrayList arguments{program, backing, at};
        arguments += options;
        std::vector<char *> argv;
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        m_daemon = ::fork();
        if (m_daemon == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Mounted once the mount point shows another device.
        for (int waited = 0; m_daemon > 0 && waited < 1000; ++waited) {
            struct stat now;
            if (::stat(at.constData(), &now) == 0 && now.st_dev != before.st_dev) {
                m_mounted = true;
                return;
            }
            if (::waitpid(m_daemon, nullptr, WNOHANG) == m_daemon) {
                m_daemon = -1;
                return;
            }
            QThread::msleep(10);
        }
    }
    ~FaultFsMount()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
        if (m_daemon > 0) {
            if (!m_mounted)
                ::kill(m_daemon, SIGTERM);
            ::waitpid(m_daemon, nullptr, 0);
        }
    }
    FaultFsMount(const FaultFsMount &) = delete;
    FaultFsMount &operator=(const FaultFsMount &) = delete;

    // The file system's daemon ends at once, as a server that will not come back: every
    // call held or still to come fails.
    void killDaemon()
    {
        if (m_daemon > 0)
            ::kill(m_daemon, SIGKILL);
    }

    bool isMounted() const { return m_mounted; }
    const QByteArray &path() const { return m_at; }

private:
    QByteArray m_at;
    pid_t m_daemon = -1;
    bool m_mounted = false;
};

#define REQUIRE_FAULTFS(mount)                                                                     \
    do {                                                                                           \
        if (!(mount).isMounted())                                                                  \
            QSKIP("cannot mount the fault-injecting FUSE file system here");                       \
    } while (false)
