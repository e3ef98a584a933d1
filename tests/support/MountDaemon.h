#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace MountDaemonDetail {
// The daemon a keeper (below) looks after.
inline volatile pid_t keptDaemon = 0;
inline void endKeptDaemon(int)
{
    if (keptDaemon > 0)
        ::kill(keptDaemon, SIGKILL);
}
} // namespace MountDaemonDetail

// A FUSE file system's daemon, run in the foreground so that it never outlives the test:
// a daemon left running would keep this test's private mount namespace alive, and with
// it every volume mounted there and the loop devices they hold. It runs under a keeper,
// a child of the test in a process group of its own, which the kernel signals when the
// test ends however it ends, also when it is killed at its time limit
// (PR_SET_PDEATHSIG). The keeper then kills the daemon and leaves only once it is gone:
// the last process to leave the namespace unmounts what is in it, and were that the
// daemon of a volume on a block device (exFAT, NTFS), the kernel would wait in its exit
// for the daemon itself to answer that unmount, forever.
// Start it from the test's main thread: the kernel's word follows the thread.
class MountDaemon
{
public:
    // Where the daemon's standard error goes (standard output goes nowhere).
    enum class Output
    {
        Dropped,
        Shown, // to the test's own
    };

    // Runs command (which names mountPoint) and waits until the mount exists there.
    MountDaemon(QByteArrayList command, const QByteArray &mountPoint,
                Output errors = Output::Dropped)
    {
        struct stat before;
        if (command.isEmpty() || ::stat(mountPoint.constData(), &before) != 0)
            return;
        std::vector<char *> argv;
        for (QByteArray &argument : command)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t test = ::getpid();
        m_keeper = ::fork();
        if (m_keeper == 0)
            keep(test, argv.data(), errors);
        // Mounted once the mount point shows another device.
        for (int waited = 0; m_keeper > 0 && waited < 1000; ++waited) {
            struct stat now;
            if (::stat(mountPoint.constData(), &now) == 0 && now.st_dev != before.st_dev) {
                m_mounted = true;
                return;
            }
            if (::waitpid(m_keeper, nullptr, WNOHANG) == m_keeper) {
                m_keeper = -1;
                return;
            }
            QThread::msleep(10);
        }
        kill();
    }
    // The owner unmounts first; the daemon then ends by itself, or is killed after 5 s
    // (fusefat goes on spinning after its mount is gone).
    ~MountDaemon()
    {
        for (int waited = 0; m_keeper > 0 && waited < 500; ++waited) {
            if (::waitpid(m_keeper, nullptr, WNOHANG) == m_keeper)
                return;
            QThread::msleep(10);
        }
        kill();
    }
    MountDaemon(const MountDaemon &) = delete;
    MountDaemon &operator=(const MountDaemon &) = delete;

    bool isMounted() const { return m_mounted; }

    // Ends the daemon at once: every call into its mount, held or still to come, fails.
    void kill()
    {
        if (m_keeper <= 0)
            return;
        ::kill(m_keeper, SIGTERM);
        ::waitpid(m_keeper, nullptr, 0);
        m_keeper = -1;
    }

private:
    // The keeper, in the child: only calls that are safe between fork and exec.
    [[noreturn]] static void keep(pid_t test, char **argv, Output errors)
    {
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        if (errors == Output::Dropped)
            ::dup2(null, 2);
        ::signal(SIGCHLD, SIG_DFL);
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &term, nullptr);
        struct sigaction action = {};
        action.sa_handler = MountDaemonDetail::endKeptDaemon;
        ::sigaction(SIGTERM, &action, nullptr);
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != test)
            ::_exit(127);
        const pid_t keeper = ::getpid();
        const pid_t daemon = ::fork();
        if (daemon == 0) {
            if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != keeper)
                ::_exit(127);
            ::sigprocmask(SIG_UNBLOCK, &term, nullptr);
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        MountDaemonDetail::keptDaemon = daemon;
        // A word that came meanwhile arrives now.
        ::sigprocmask(SIG_UNBLOCK, &term, nullptr);
        while (daemon > 0 && ::waitpid(daemon, nullptr, 0) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }

    pid_t m_keeper = -1;
    bool m_mounted = false;
};
