// A run killed at any moment keeps every file complete at least once and leaves
// nothing beside them but our own temporary files; a second run then finishes the
// job. And a run of more files than sixteen bits can count tells every count right.
#include "ByteNamedTempDir.h"
#include "ReliabilityRun.h"
#include "TmpfsMount.h"

#include "sift/SiftPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What sets off the kill.
enum class Trigger
{
    Time,    // at per mille of a complete run's duration
    Opened,  // inside the copy of the n-th file over a megabyte the run places
    Placed,  // when the n-th name appears in the destination: before the source goes
    Deleted, // when the n-th source file is deleted: between two files
    // Held at the sync of the letter folders of the batch of moves the n-th copy belongs
    // to: its copies placed, their sources not yet deleted.
    Synced,
    // The same for the n-th file that replaces an old one (moving with overwrite): the
    // old file lives on under a second name until the source is deleted.
    Replacing,
    // Held at the open of the n-th copy (or the first after it) while the copy before it
    // stands placed, its source too: in the middle of a batch, before any folder sync.
    Batched,
    // Held at the first source deletion of the batch the n-th copy belongs to: its copies
    // placed and their letter folders synced, no source deleted yet.
    Deleting,
};

// Whether the run keeps a journal (and backups) and is undone from it once it is cut
// short, and whether the first undo is killed too, and undone again.
enum class Undoing
{
    No,
    Undone,
    UndoKilled,
};

// Whether the kill falls while the driver is held at an open or a deletion.
bool isHeld(Trigger trigger)
{
    return trigger == Trigger::Synced || trigger == Trigger::Replacing ||
           trigger == Trigger::Batched || trigger == Trigger::Deleting;
}

const char *triggerName(Trigger trigger)
{
    static const char *const names[] = {"time",   "opened",    "placed",  "deleted",
                                        "synced", "replacing", "batched", "deleting"};
    return names[int(trigger)];
}

// The most moves the run finishes together: their sources are deleted only once all of
// their copies are placed and their letter folders synced.
constexpr int batchedMoves = 64;

// First characters of the names: both cases share a letter folder, "ß" goes to "SS",
// a leading dot straight into the destination.
const char *const initials[] = {"a", "B", "c", "d", "E", "f", "g", "h", "i", "J", "k", "l",
                                "m", "n", "o", "P", "q", "r", "s", "t", "u", "V", "w", "x",
                                "y", "z", "A", "b", "0", "7", "é", "ß", "ж", "_", "."};
constexpr int initialCount = int(std::size(initials));

QByteArray nameOf(int i)
{
    return QByteArray(initials[i % initialCount]) + "file" + QByteArray::number(i) + ".dat";
}

// Bytes that differ from file to file, cut from one random pool.
QByteArray contentOf(int i, qsizetype size, const QByteArray &salt)
{
    static const QByteArray pool = [] {
        QByteArray bytes(4 << 20, Qt::Uninitialized);
        quint32 x = 12345;
        for (char &byte : bytes) {
            x = x * 1664525u + 1013904223u;
            byte = char(x >> 24);
        }
        return bytes;
    }();
    const QByteArray head = salt + QByteArray::number(i) + '\n';
    if (size <= head.size())
        return head.left(size);
    const qsizetype length = size - head.size();
    return head + pool.mid((qsizetype(i) * 4099) % (pool.size() - length), length);
}

bool isBig(int i)
{
    return i % 1000 == 500;
}

// Mostly small files, some empty, one in a thousand over a megabyte, so that a kill
// can fall inside a copy.
qsizetype sizeOf(int i)
{
    if (isBig(i))
        return 1'100'000 + (qsizetype(i) * 7919) % 1'000'000;
    if (i % 13 == 0)
        return 0;
    return (quint32(i) * 2654435761u) % 2000;
}

// A file of that name waits in the destination: one in seven (the letters of five
// initials only, so other letter folders are made by the run) and half of the big ones.
bool clashes(int i)
{
    return i % 7 == 3 || i % 2000 == 500;
}

constexpr int crashFileCount = 10'000;

// The big files a run copies: where overwrite is off, the clashing ones are skipped.
QList<int> placedBigFiles(bool overwrite)
{
    QList<int> found;
    for (int i = 0; i < crashFileCount; ++i)
        if (isBig(i) && (overwrite || !clashes(i)))
            found << i;
    return found;
}

// The source of a crash run: fileCount files of varied sizes, modes and times, and
// the old files their names meet in the destination.
void makeCrashTree(const QByteArray &source, const QByteArray &destination, int fileCount)
{
    const QByteArray base = SiftPaths::destinationBase(destination);
    for (int i = 0; i < fileCount; ++i) {
        const QByteArray name = nameOf(i);
        const mode_t mode = i % 9 == 0 ? 0600 : i % 11 == 0 ? 0755 : 0644;
        writeFile(source + '/' + name, contentOf(i, sizeOf(i), "new "), mode,
                  1'000'000'000 + time_t(i) * 37);
        if (clashes(i)) {
            const QByteArray folder = SiftPaths::forName(base, name).letterFolderPath;
            ::mkdir(folder.constData(), 0755);
            writeFile(folder + '/' + name,
                      contentOf(i, isBig(i) ? 1'500'000 : sizeOf(i + 1) + 1, "old "), 0644,
                      900'000'000);
        }
    }
}

// The driver's standard output (Unix lines, a line feed at the end) in the log's own
// form: CR LF, and no line break after the summary's last line. Names in it never hold
// a line break: the log shows those as escapes.
QByteArray logFormOf(QByteArray out)
{
    if (out.contains("\n--[Ordwick Summary]--\n") && out.endsWith('\n'))
        out.chop(1);
    return out.replace("\n", "\r\n");
}

// The headless driver as a child of the test. Its output goes to files, so that
// neither a kill nor a long log leaves anything waiting on a pipe.
class Driver
{
public:
    Driver(const QByteArray &outputFolder, const QByteArray &source, const QByteArray &destination,
           bool move, bool overwrite, const QByteArray &logFile = QByteArray())
        : m_outPath(outputFolder + "/driver.out"), m_errPath(outputFolder + "/driver.err")
    {
        m_program = QFile::encodeName(qEnvironmentVariable("ORDWICK_SIFT"));
        m_arguments << m_program << "--from" << source << "--to" << destination;
        if (!move)
            m_arguments << "--copy";
        if (overwrite)
            m_arguments << "--overwrite";
        if (!logFile.isEmpty())
            m_arguments << "--log" << logFile;
    }
    ~Driver()
    {
        if (m_pid > 0)
            kill();
    }
    // More options for the run, given before it starts.
    void addArguments(const QList<QByteArray> &arguments) { m_arguments << arguments; }
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;

    // With gateDeletions, the driver runs under a seccomp filter that hands each of its
    // unlinkat calls to this process to answer (deletionListener).
    bool start(bool gateDeletions = false)
    {
        if (m_program.isEmpty())
            return false;
        int channel[2] = {-1, -1};
        if (gateDeletions && ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0)
            return false;
        // Everything the child needs is built before the fork: after it, only calls
        // that are safe in a copy of a threaded process.
        std::vector<char *> argv;
        for (QByteArray &argument : m_arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const char *out = m_outPath.constData();
        const char *err = m_errPath.constData();
        m_pid = ::fork();
        if (m_pid == 0) {
            if (gateDeletions && !handOverDeletions(channel[1]))
                ::_exit(125);
            const int outFd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (gateDeletions) {
            ::close(channel[1]);
            m_deletionListener = m_pid > 0 ? receivedFd(channel[0]) : -1;
            ::close(channel[0]);
        }
        m_clock.start();
        return m_pid > 0;
    }
    // The seccomp listener of a driver started with its deletions gated, handed over
    // (-1 where the kernel cannot gate them).
    int takeDeletionListener() { return std::exchange(m_deletionListener, -1); }

    // Whether the driver has ended (and was reaped).
    bool hasEnded()
    {
        if (m_pid <= 0)
            return true;
        if (::waitpid(m_pid, &m_status, WNOHANG) != m_pid)
            return false;
        m_pid = 0;
        return true;
    }
    // SIGKILL, and back only once the process is gone.
    void kill()
    {
        if (m_pid <= 0)
            return;
        sendKill();
        ::waitpid(m_pid, &m_status, 0);
        m_pid = 0;
    }
    void sendKill() { sendSignal(SIGKILL); }
    void sendSignal(int signalNumber)
    {
        if (m_pid > 0)
            ::kill(m_pid, signalNumber);
    }
    // How the driver ended, as waitpid tells it; read once it has.
    int status() const { return m_status; }
    // False, with the driver killed, when it takes longer than anyone would wait.
    bool waitForEnd()
    {
        while (!hasEnded()) {
            if (m_clock.elapsed() > 120'000) {
                kill();
                return false;
            }
            ::usleep(1000);
        }
        return true;
    }
    pid_t pid() const { return m_pid; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    qint64 elapsedNs() const { return m_clock.nsecsElapsed(); }

    // How the run ended, in the driver's terms: exit status 0 is a completed run, the
    // message on standard error tells an empty list from a failure.
    QByteArray output() const
    {
        QFile out(QString::fromLocal8Bit(m_outPath));
        return out.open(QIODevice::ReadOnly) ? logFormOf(out.readAll()) : QByteArray();
    }

    RunRecord record() const
    {
        RunRecord record;
        QFile out(QString::fromLocal8Bit(m_outPath));
        QFile err(QString::fromLocal8Bit(m_errPath));
        if (out.open(QIODevice::ReadOnly))
            record.log = QString::fromUtf8(logFormOf(out.readAll()));
        if (err.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : err.readAll().split('\n'))
                if (!line.isEmpty())
                    record.messages << QString::fromUtf8(line);
        }
        if (WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0) {
            record.outcome = SiftOutcome::Completed;
        } else if (WIFEXITED(m_status) && WEXITSTATUS(m_status) > 128) {
            record.outcome = SiftOutcome::Interrupted;
            record.interruption = WEXITSTATUS(m_status) - 128;
        } else if (WIFEXITED(m_status) && WEXITSTATUS(m_status) == 3) {
            record.outcome = SiftOutcome::NoFiles;
        } else {
            record.outcome = SiftOutcome::Failed;
        }
        return record;
    }

private:
    QByteArray m_program;
    QList<QByteArray> m_arguments;
    QByteArray m_outPath;
    QByteArray m_errPath;
    pid_t m_pid = 0;
    int m_status = 0;
    int m_deletionListener = -1;
    QElapsedTimer m_clock;

    // In the child, after the fork: installs the filter and sends its listener over
    // channel. System calls only.
    static bool handOverDeletions(int channel)
    {
        // On the architecture built for; the driver makes no calls of another.
        static sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unlinkat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return false;
        const int listener = int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                           SECCOMP_FILTER_FLAG_NEW_LISTENER, &program));
        if (listener < 0)
            return false;
        char byte = 0;
        iovec data{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &listener, sizeof listener);
        const bool sent = ::sendmsg(channel, &message, 0) == 1;
        ::close(listener);
        ::close(channel);
        return sent;
    }

    static int receivedFd(int channel)
    {
        char byte = 0;
        iovec data{&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (::recvmsg(channel, &message, MSG_CMSG_CLOEXEC) != 1)
            return -1;
        const cmsghdr *header = CMSG_FIRSTHDR(&message);
        if (!header || header->cmsg_type != SCM_RIGHTS)
            return -1;
        int fd;
        std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
        return fd;
    }
};

// Answers the unlinkat calls of a driver started with its deletions gated, letting each
// go on, until it is told to hold the next one: the driver then waits in that call, which
// has not happened, until it is killed.
class DeletionGate
{
public:
    explicit DeletionGate(int listener) : m_fd(listener) {}
    ~DeletionGate()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DeletionGate(const DeletionGate &) = delete;
    DeletionGate &operator=(const DeletionGate &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Lets the calls waiting go on, or with hold keeps the next one: true once one is
    // kept. Waits up to timeoutMs for a call.
    bool pass(bool hold, int timeoutMs)
    {
        for (int wait = timeoutMs; !m_held; wait = 0) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, wait) <= 0)
                return false;
            seccomp_notif call;
            std::memset(&call, 0, sizeof call);
            if (::ioctl(m_fd, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0)
                return false;
            if (hold) {
                m_held = true;
                break;
            }
            seccomp_notif_resp answer;
            std::memset(&answer, 0, sizeof answer);
            answer.id = call.id;
            answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ::ioctl(m_fd, SECCOMP_IOCTL_NOTIF_SEND, &answer);
        }
        return true;
    }

private:
    int m_fd;
    bool m_held = false;
};

// What the driver does in the two folders, as inotify tells it: source files opened
// or deleted, names put into the destination and its letter folders. Only the events
// the trigger counts are asked for, so that the queue keeps up.
class RunWatcher
{
public:
    RunWatcher(const QByteArray &source, const QByteArray &destination, Trigger trigger)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (trigger == Trigger::Opened || trigger == Trigger::Deleted)
            m_sourceWatch = ::inotify_add_watch(m_fd, source.constData(),
                                                trigger == Trigger::Opened ? IN_OPEN : IN_DELETE);
        if (trigger != Trigger::Placed) {
            m_watching =
                m_fd >= 0 && (trigger == Trigger::Time || isHeld(trigger) || m_sourceWatch >= 0);
            return;
        }
        watchDestination(destination);
        if (DIR *dir = ::opendir(destination.constData())) {
            while (const dirent *child = ::readdir(dir)) {
                const QByteArray name = child->d_name;
                if (child->d_type == DT_DIR && name != "." && name != "..")
                    watchDestination(destination + '/' + name);
            }
            ::closedir(dir);
        }
        m_watching = m_fd >= 0 && !m_folders.empty();
    }
    ~RunWatcher() { ::close(m_fd); }
    RunWatcher(const RunWatcher &) = delete;
    RunWatcher &operator=(const RunWatcher &) = delete;

    bool isWatching() const { return m_watching; }

    // Takes in what happened, waiting up to timeoutMs for the first event.
    void wait(int timeoutMs)
    {
        pollfd waiting{m_fd, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) <= 0)
            return;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                take(*event);
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    QSet<QByteArray> opened;
    int placed = 0;
    int deleted = 0;
    bool overflowed = false; // events were lost: the counts fall short

private:
    void watchDestination(const QByteArray &folder)
    {
        const int watch = ::inotify_add_watch(m_fd, folder.constData(), IN_CREATE | IN_MOVED_TO);
        if (watch >= 0)
            m_folders[watch] = folder;
    }

    void take(const inotify_event &event)
    {
        if (event.mask & IN_Q_OVERFLOW)
            overflowed = true;
        if (event.len == 0)
            return; // the watched folder itself
        const QByteArray name(event.name);
        if (event.wd == m_sourceWatch) {
            if (event.mask & IN_OPEN)
                opened.insert(name);
            if (event.mask & IN_DELETE)
                ++deleted;
            return;
        }
        const auto folder = m_folders.find(event.wd);
        if (folder == m_folders.end())
            return;
        if (event.mask & IN_ISDIR) {
            // Names put into it before this watch stands go uncounted; the count only
            // sets off a kill.
            watchDestination(folder->second + '/' + name);
        } else if (!SiftInvariant::isTemporaryName(name)) {
            ++placed;
        }
    }

    int m_fd;
    bool m_watching = false;
    int m_sourceWatch = -1;
    std::map<int, QByteArray> m_folders;
};

// Holds every open on a mount until it is answered. A move syncs the letter folder
// after placing the copy and before deleting the source, and that sync opens the
// folder: held there, the driver can be killed exactly between the two.
class OpenGate
{
public:
    explicit OpenGate(const QByteArray &mountPoint)
        : m_fd(
              ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0 &&
            ::fanotify_mark(m_fd, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_PERM | FAN_ONDIR,
                            AT_FDCWD, mountPoint.constData()) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    // Closing lets whatever is still held go on.
    ~OpenGate()
    {
        release();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenGate(const OpenGate &) = delete;
    OpenGate &operator=(const OpenGate &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // What to hold, asked at each folder or file that process opens, with the number of
    // files it has opened so far, this one included: its copies, as it opens nothing
    // else on the mount.
    using Wanted = std::function<bool(int copies, bool isFolder)>;

    // Lets the opens waiting pass, up to the first that wanted picks, which it holds: true
    // once one is held. Waits up to timeoutMs for an open.
    bool hold(pid_t pid, int timeoutMs, const Wanted &wanted)
    {
        if (m_held >= 0)
            return true;
        pollfd waiting{m_fd, POLLIN, 0};
        if (::poll(&waiting, 1, timeoutMs) <= 0)
            return false;
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
        for (ssize_t left = length; FAN_EVENT_OK(event, left);
             event = FAN_EVENT_NEXT(event, left)) {
            if (event->fd < 0)
                continue;
            struct stat status;
            if (m_held < 0 && event->pid == pid && ::fstat(event->fd, &status) == 0 &&
                (S_ISDIR(status.st_mode) || S_ISREG(status.st_mode))) {
                const bool isFolder = S_ISDIR(status.st_mode);
                m_copies += isFolder ? 0 : 1;
                if (wanted(m_copies, isFolder)) {
                    m_held = event->fd;
                    continue;
                }
            }
            answer(event->fd);
        }
        return m_held >= 0;
    }
    int copies() const { return m_copies; }

    // Lets the held open go on.
    void release()
    {
        if (m_held >= 0)
            answer(std::exchange(m_held, -1));
    }

private:
    void answer(int fd)
    {
        const fanotify_response response{fd, FAN_ALLOW};
        ::write(m_fd, &response, sizeof response);
        ::close(fd);
    }

    int m_fd;
    int m_held = -1;
    int m_copies = 0;
};

// How many bytes the copy the process is making of file into folder (or a subfolder)
// holds, named or unnamed: -1 while it has not made one yet, and notCopying when it
// does not have file open (any more).
constexpr qint64 notCopying = -2;

qint64 copyInMaking(pid_t pid, const QByteArray &file, const QByteArray &folder)
{
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR *dir = ::opendir(fds.constData());
    if (!dir)
        return notCopying;
    bool reading = false;
    qint64 size = -1;
    while (const dirent *child = ::readdir(dir)) {
        const QByteArray fd = fds + '/' + child->d_name;
        char target[4096];
        const ssize_t length = ::readlink(fd.constData(), target, sizeof target);
        const QByteArray path(target, qMax<ssize_t>(length, 0));
        struct stat status;
        if (path == file)
            reading = true;
        else if (path.startsWith(folder + '/') && ::stat(fd.constData(), &status) == 0 &&
                 S_ISREG(status.st_mode))
            size = status.st_size;
    }
    ::closedir(dir);
    return reading ? size : notCopying;
}

// Whether a signal sent to the process still waits to be handled.
bool isPending(pid_t pid, int signalNumber)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const quint64 bit = quint64(1) << (signalNumber - 1);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) &&
            (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) != 0)
            return true;
    }
    return false;
}

// The leftovers as a person finds them: path below the destination, and whose bytes
// they hold (a copy cut short, or the second name of a file being replaced). A file
// they hold whole is told before one they are the start of.
QString describeLeftovers(const QList<QByteArray> &leftovers, const FileTree &before,
                          const QByteArray &destination)
{
    QStringList described;
    for (const QByteArray &path : leftovers) {
        const QByteArray bytes = snapshotTree({path}).begin()->second.content;
        QString holds = QStringLiteral("empty");
        for (const bool whole : {true, false}) {
            const auto match = std::find_if(before.begin(), before.end(), [&](const auto &item) {
                const TreeEntry &entry = item.second;
                return !bytes.isEmpty() && entry.kind == TreeEntry::Kind::File &&
                       (whole ? entry.content == bytes : entry.content.startsWith(bytes));
            });
            if (match == before.end())
                continue;
            const QByteArray &original = match->first;
            const QString name = QString::fromUtf8(original.mid(original.lastIndexOf('/') + 1));
            if (original.startsWith(destination + '/'))
                holds = whole ? QStringLiteral("the old %1").arg(name)
                              : QStringLiteral("part of the old %1").arg(name);
            else
                holds = whole ? QStringLiteral("all of %1").arg(name)
                              : QStringLiteral("%1 of %2 bytes of %3")
                                    .arg(bytes.size())
                                    .arg(match->second.content.size())
                                    .arg(name);
            break;
        }
        described << QStringLiteral("%1 (%2)").arg(
            QString::fromUtf8(path.mid(destination.size() + 1)), holds);
    }
    return described.join(QStringLiteral(", "));
}

QString modeName(bool move, bool overwrite)
{
    return QLatin1String(move ? "move" : "copy") + QLatin1String(overwrite ? ", overwrite" : "");
}

struct CrashFolders
{
    ByteNamedTempDir dir;
    TmpfsMount source{dir.filePath("src"), "size=256m"};
    TmpfsMount destination{dir.filePath("dest"), "size=256m"};
};

// How far a killed run got, for the record: files standing new in the destination,
// and (moving) how many of those still stand in the source as well.
struct Progress
{
    int placed = 0;
    int twice = 0;
};

QByteArray targetOf(const SiftRequest &request, const QByteArray &name)
{
    QByteArray folder =
        SiftPaths::forName(SiftPaths::destinationBase(request.destinationFolder), name)
            .letterFolderPath;
    if (folder.endsWith("/."))
        folder.chop(2);
    return folder + '/' + name;
}

// Whether the run has placed a file of that name (not the old file there before it), and
// whether the file stands in the source as well.
std::pair<bool, bool> placedAndInSource(const SiftInvariant &invariant, const SiftRequest &request,
                                        const QByteArray &name)
{
    const QByteArray target = targetOf(request, name);
    struct stat status;
    if (::lstat(target.constData(), &status) != 0)
        return {false, false};
    const auto was = invariant.before().find(target);
    if (was != invariant.before().end() && was->second.inode == status.st_ino)
        return {false, false};
    const QByteArray source = request.sourceFolder + '/' + name;
    return {true, ::lstat(source.constData(), &status) == 0};
}

Progress progressOnDisk(const SiftInvariant &invariant, const SiftRequest &request)
{
    Progress progress;
    for (const QByteArray &name : request.names) {
        const auto [placed, inSource] = placedAndInSource(invariant, request, name);
        progress.placed += placed ? 1 : 0;
        progress.twice += placed && inSource && request.move ? 1 : 0;
    }
    return progress;
}

} // namespace

Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Undoing)

class TestCrashes : public QObject
{
    Q_OBJECT
private slots:
    void completeRunKeepsEverything_data();
    void completeRunKeepsEverything();
    void killedRunKeepsEveryFile_data();
    void killedRunKeepsEveryFile();
    void countsPastSixteenBits_data();
    void countsPastSixteenBits();

private:
    // Runs the driver to its end on a fresh tree and checks it; keeps how long it took.
    void runToEnd(bool move, bool overwrite);
    // Undoes the run that wrote journal through the driver, twice, and checks that the
    // disk is as before the run; with killFirst, an undo killed on its way comes first.
    void checkUndone(const SiftInvariant &invariant, const QByteArray &journal,
                     const QByteArray &destination, bool killFirst);

    // Nanoseconds of a complete run, by mode.
    QHash<QString, qint64> m_completeRunNs;
};

void TestCrashes::completeRunKeepsEverything_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    for (const bool move : {true, false})
        for (const bool overwrite : {false, true})
            QTest::newRow(qPrintable(modeName(move, overwrite))) << move << overwrite;
}

// The runs the kills cut short, uncut: the yardstick for the kill times, and proof
// that the driver's cross-device run keeps the promise at all.
void TestCrashes::completeRunKeepsEverything()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    runToEnd(move, overwrite);
}

void TestCrashes::runToEnd(bool move, bool overwrite)
{
    CrashFolders folders;
    REQUIRE_MOUNTED(folders.source);
    REQUIRE_MOUNTED(folders.destination);
    makeCrashTree(folders.source.path(), folders.destination.path(), crashFileCount);
    SiftInvariant invariant(
        listedRequest(folders.source.path(), folders.destination.path(), move, overwrite));
    Driver driver(folders.dir.path(), folders.source.path(), folders.destination.path(), move,
                  overwrite);
    QVERIFY2(driver.start(), "cannot start the driver named by ORDWICK_SIFT");
    QVERIFY2(driver.waitForEnd(), "the driver did not finish");
    const qint64 duration = driver.elapsedNs();
    VERIFY_KEPT(invariant.afterRun(driver.record()));
    m_completeRunNs[modeName(move, overwrite)] = duration;
    qInfo("complete %s run of %d files: %lld ms", qPrintable(modeName(move, overwrite)),
          crashFileCount, duration / 1'000'000);
}

void TestCrashes::killedRunKeepsEveryFile_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<int>("at");
    // SIGKILL, or a signal the run ends by cleanly: SIGINT, SIGTERM, SIGHUP.
    QTest::addColumn<int>("signalNumber");
    // The run keeps a journal (and backups), and the cut-short run is undone from it.
    QTest::addColumn<Undoing>("undo");

    const auto add = [](bool move, bool overwrite, Trigger trigger, int at,
                        int signalNumber = SIGKILL, Undoing undo = Undoing::No) {
        const QByteArray signalName = signalNumber == SIGKILL
                                          ? QByteArray()
                                          : ", SIG" + QByteArray(::sigabbrev_np(signalNumber));
        QTest::addRow("%s, %s %d%s%s", qPrintable(modeName(move, overwrite)), triggerName(trigger),
                      at, signalName.constData(),
                      undo == Undoing::No       ? ""
                      : undo == Undoing::Undone ? ", undone"
                                                : ", undo killed, undone")
            << move << overwrite << trigger << at << signalNumber << undo;
    };
    // Undone after the kill, at the points of a run across devices where a file stands
    // in both places, an old file is being replaced, or a copy is being made.
    const auto addUndone = [&add](int spread) {
        add(true, false, Trigger::Placed, 5000 + spread, SIGKILL, Undoing::Undone);
        add(true, true, Trigger::Synced, 4000 + spread, SIGKILL, Undoing::Undone);
        add(true, true, Trigger::Replacing, 300 + spread / 10, SIGKILL, Undoing::Undone);
        add(true, false, Trigger::Batched, 3000 + spread, SIGKILL, Undoing::Undone);
        add(true, true, Trigger::Deleting, 5000 + spread, SIGKILL, Undoing::Undone);
        add(true, true, Trigger::Opened, 6 + spread / 1000, SIGKILL, Undoing::Undone);
        add(false, true, Trigger::Placed, 6000 + spread, SIGKILL, Undoing::Undone);
        add(false, false, Trigger::Opened, 2 + spread / 1000, SIGKILL, Undoing::Undone);
        add(true, true, Trigger::Placed, 3000 + spread, SIGINT, Undoing::Undone);
        add(true, true, Trigger::Synced, 2000 + spread, SIGKILL, Undoing::UndoKilled);
        add(false, true, Trigger::Placed, 5000 + spread, SIGKILL, Undoing::UndoKilled);
        add(true, false, Trigger::Deleting, 7000 + spread, SIGKILL, Undoing::UndoKilled);
    };
    // Signals at points of a run across devices: in the middle of a batch of moves, held
    // at its folder sync or at the open of a copy, inside the copy of a big file, while
    // an old file is being replaced, between two deletions, and copying.
    const auto addSignals = [&add](int spread) {
        add(true, false, Trigger::Placed, 3000 + spread, SIGINT);
        add(true, true, Trigger::Synced, 4000 + spread, SIGTERM);
        add(true, false, Trigger::Batched, 2000 + spread, SIGHUP);
        add(true, true, Trigger::Opened, 4 + spread / 1000, SIGINT);
        add(true, true, Trigger::Replacing, 200 + spread / 10, SIGHUP);
        add(true, false, Trigger::Deleted, 2500 + spread, SIGTERM);
        add(false, true, Trigger::Placed, 6000 + spread, SIGTERM);
    };
    if (!longRun()) {
        add(true, false, Trigger::Time, 300);
        add(true, true, Trigger::Time, 650);
        add(false, true, Trigger::Time, 850);
        add(true, true, Trigger::Opened, 6);
        add(false, false, Trigger::Opened, 2);
        add(true, false, Trigger::Placed, 5000);
        add(true, false, Trigger::Synced, 4000);
        add(true, true, Trigger::Replacing, 300);
        add(true, false, Trigger::Batched, 3000);
        add(true, true, Trigger::Deleting, 5000);
        addSignals(0);
        addUndone(0);
        return;
    }
    for (const bool move : {true, false}) {
        for (const bool overwrite : {false, true}) {
            for (int k = 1; k < 20; ++k)
                add(move, overwrite, Trigger::Time, k * 50);
            for (int n = 0; n < placedBigFiles(overwrite).size(); ++n)
                add(move, overwrite, Trigger::Opened, n);
            for (int k = 0; k < 8; ++k)
                add(move, overwrite, Trigger::Placed, 1 + k * 1000);
            if (move) {
                for (int k = 0; k < 8; ++k)
                    add(move, overwrite, Trigger::Deleted, 500 + k * 1000);
                for (int k = 0; k < 8; ++k)
                    add(move, overwrite, Trigger::Synced, 250 + k * 1000);
                for (int k = 0; overwrite && k < 8; ++k)
                    add(move, overwrite, Trigger::Replacing, 1 + k * 180);
                for (int k = 0; k < 8; ++k)
                    add(move, overwrite, Trigger::Batched, 300 + k * 1000);
                for (int k = 0; k < 8; ++k)
                    add(move, overwrite, Trigger::Deleting, 700 + k * 1000);
            }
        }
    }
    for (int k = 0; k < 4; ++k) {
        addSignals(k * 1000 + 333);
        addUndone(k * 1000 + 333);
    }
}

void TestCrashes::killedRunKeepsEveryFile()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(Trigger, trigger);
    QFETCH(int, at);
    QFETCH(int, signalNumber);
    QFETCH(Undoing, undo);
    // The seccomp gate holds a deletion it cannot hand back: no run ends by itself there.
    QVERIFY(signalNumber == SIGKILL || trigger != Trigger::Deleting);

    CrashFolders folders;
    REQUIRE_MOUNTED(folders.source);
    REQUIRE_MOUNTED(folders.destination);
    const QString mode = modeName(move, overwrite);
    if (trigger == Trigger::Time && !m_completeRunNs.contains(mode)) {
        runToEnd(move, overwrite);
        if (QTest::currentTestFailed())
            return;
    }
    const qint64 killAfterNs = trigger == Trigger::Time ? m_completeRunNs[mode] * at / 1000 : 0;
    const QByteArray source = folders.source.path();
    const QByteArray destination = folders.destination.path();
    makeCrashTree(source, destination, crashFileCount);
    const SiftRequest request = listedRequest(source, destination, move, overwrite);
    QCOMPARE(request.names.size(), qsizetype(crashFileCount));
    // Inside the copy of a big file: when the copy holds 20, 40, 60 or 80 per cent.
    const int bigIndex = placedBigFiles(overwrite).value(at, -1);
    QVERIFY(trigger != Trigger::Opened || bigIndex >= 0);
    const QByteArray bigName = bigIndex >= 0 ? nameOf(bigIndex) : QByteArray();
    const qint64 copyWanted = bigIndex >= 0 ? sizeOf(bigIndex) * (at % 4 + 1) / 5 : 0;
    // The names in the order the run copies them: every one with overwrite, else those
    // that meet no file. With overwrite the n-th old file is so met at the copy of its
    // own place in the list.
    QByteArrayList copyOrder;
    for (const QByteArray &name : request.names)
        if (overwrite || !QFile::exists(QFile::decodeName(targetOf(request, name))))
            copyOrder << name;
    int copiesWanted = at;
    if (trigger == Trigger::Replacing) {
        QVERIFY(move && overwrite);
        QSet<QByteArray> clashing;
        for (int i = 0; i < crashFileCount; ++i)
            if (clashes(i))
                clashing.insert(nameOf(i));
        int met = 0;
        for (copiesWanted = 1; copiesWanted <= request.names.size(); ++copiesWanted)
            if (clashing.contains(request.names[copiesWanted - 1]) && ++met == at)
                break;
        QVERIFY(met == at);
    }
    QVERIFY(!isHeld(trigger) || (move && copiesWanted >= 1 && copiesWanted < copyOrder.size()));
    SiftInvariant invariant(request);
    // The copy the driver is held at, or the last before the folder sync or the
    // deletion it is held at.
    int heldCopy = 0;

    RunWatcher watcher(source, destination, trigger);
    QVERIFY(watcher.isWatching());
    // A log file that does not exist yet, so that standard output holds the same text.
    const QByteArray logFile = folders.dir.path() + "/run.log";
    Driver driver(folders.dir.path(), source, destination, move, overwrite, logFile);
    // The journal on a volume of its own, outside the folders checked.
    std::optional<TmpfsMount> journalVolume;
    const QByteArray journal = folders.dir.filePath("journal") + "/journal";
    if (undo != Undoing::No) {
        journalVolume.emplace(folders.dir.filePath("journal"));
        REQUIRE_MOUNTED(*journalVolume);
        // A backup is kept only of a file an overwrite replaces.
        driver.addArguments(overwrite ? QList<QByteArray>{"--journal", journal, "--backup"}
                                      : QList<QByteArray>{"--journal", journal});
    }
    // Gone before the driver is reaped, so that nothing stays held.
    std::optional<OpenGate> gate;
    if (isHeld(trigger)) {
        gate.emplace(destination);
        if (!gate->isOpen())
            QSKIP("cannot hold opens here (fanotify permission events)");
    }
    QVERIFY2(driver.start(trigger == Trigger::Deleting),
             "cannot start the driver named by ORDWICK_SIFT");
    std::optional<DeletionGate> deletions;
    if (trigger == Trigger::Deleting) {
        deletions.emplace(driver.takeDeletionListener());
        if (!deletions->isOpen())
            QSKIP("cannot hold deletions here (seccomp user notification)");
    }
    qint64 copyAtKill = -1;
    QElapsedTimer sinceOpened;
    const auto due = [&] {
        switch (trigger) {
        case Trigger::Time:
            return driver.elapsedNs() >= killAfterNs;
        case Trigger::Opened: {
            if (!watcher.opened.contains(bigName))
                return false;
            if (!sinceOpened.isValid())
                sinceOpened.start();
            const qint64 made = copyInMaking(driver.pid(), source + '/' + bigName, destination);
            // Past its copy already (the event came late): kill at once then.
            if (made == notCopying)
                return copyAtKill >= 0 || sinceOpened.elapsed() > 20;
            copyAtKill = made;
            return made >= copyWanted;
        }
        case Trigger::Placed:
            return watcher.placed >= at;
        case Trigger::Deleted:
            return watcher.deleted >= at;
        case Trigger::Synced:
        case Trigger::Replacing:
            // The first folder opened once that copy is: a sync of its batch's folders.
            return gate->hold(driver.pid(), 1, [&](int copies, bool isFolder) {
                heldCopy = copies;
                return isFolder && copies >= copiesWanted;
            });
        case Trigger::Batched:
            return gate->hold(driver.pid(), 1, [&](int copies, bool isFolder) {
                heldCopy = copies;
                return !isFolder && copies > copiesWanted &&
                       placedAndInSource(invariant, request, copyOrder[copies - 2]).second;
            });
        case Trigger::Deleting:
            gate->hold(driver.pid(), 0, [&](int copies, bool) {
                heldCopy = copies;
                return false;
            });
            return deletions->pass(heldCopy >= copiesWanted, 1);
        }
        return true;
    };
    bool ended = false;
    while (!due()) {
        if ((ended = driver.hasEnded()))
            break;
        QVERIFY2(driver.elapsedMs() < 120'000, "the driver hangs");
        if (trigger == Trigger::Time) {
            const qint64 left = killAfterNs - driver.elapsedNs();
            if (left > 0)
                ::usleep(useconds_t(qMin<qint64>(left / 1000, 1000)));
        } else if (!isHeld(trigger) && !sinceOpened.isValid()) {
            watcher.wait(1);
        }
    }
    const qint64 killedAtMs = driver.elapsedMs();
    if (signalNumber != SIGKILL) {
        QVERIFY2(!ended, "the run ended before the signal");
        driver.sendSignal(signalNumber);
        // A held open goes on: the run ends by itself, told by the signal.
        gate.reset();
        // Once it has heard that one, the same again and one of another kind come while it
        // ends: the run goes on ending as it was, told by the first.
        while (isPending(driver.pid(), signalNumber) && !driver.hasEnded())
            ::usleep(100);
        driver.sendSignal(signalNumber);
        driver.sendSignal(signalNumber == SIGHUP ? SIGINT : SIGHUP);
        QVERIFY2(driver.waitForEnd(), "the interrupted run did not end");
        const qint64 endedAtMs = driver.elapsedMs();
        QVERIFY2(WIFEXITED(driver.status()), "the driver died of the signal");
        QCOMPARE(WEXITSTATUS(driver.status()), 128 + signalNumber);
        // The log tells every file placed and ends with the interrupted line, the disk
        // agrees, nothing stands in both places, no temporary file is left.
        const RunRecord record = driver.record();
        if (undo != Undoing::No) {
            checkUndone(invariant, journal, destination, undo == Undoing::UndoKilled);
            return;
        }
        VERIFY_KEPT(invariant.afterRun(record));
        const QByteArray output = driver.output();
        const QByteArray line =
            "\r\n[!] Interrupted (SIG" + QByteArray(::sigabbrev_np(signalNumber)) + ")\r\n";
        QVERIFY2(output.endsWith(line), output.right(200).constData());
        // The log file got the same lines, and its new version took its place.
        QFile saved(QString::fromLocal8Bit(logFile));
        QVERIFY2(saved.open(QIODevice::ReadOnly), "no log file");
        QVERIFY(saved.readAll() == output);
        for (const QString &name :
             QDir(QString::fromLocal8Bit(folders.dir.path())).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(!name.startsWith(QStringLiteral(".ordwick-")), qPrintable(name));
        const Progress progress = progressOnDisk(invariant, request);
        qInfo("SIG%s at %lld ms, ended %lld ms later: %d placed, %d of them also still in "
              "the source",
              ::sigabbrev_np(signalNumber), killedAtMs, endedAtMs - killedAtMs, progress.placed,
              progress.twice);
        return;
    }
    if (gate) {
        // The held open returns to a process already killed: it runs no further. A held
        // deletion ends with it, never made.
        driver.sendKill();
        gate.reset();
    }
    driver.kill();
    deletions.reset();
    // Only the time can run out before the run does; counts the run must pass. A count
    // seen only as the run ended means this process was held up (a loaded machine): the
    // point was reached but missed, which is no fault of the run.
    if (ended)
        watcher.wait(0);
    const bool countReached = (trigger == Trigger::Placed && watcher.placed >= at) ||
                              (trigger == Trigger::Deleted && watcher.deleted >= at);
    if (ended && countReached)
        qWarning("the run ended before it could be killed at its point; checked as ended");
    QVERIFY2(trigger == Trigger::Time || !ended || countReached,
             watcher.overflowed ? "the run ended before the kill point: inotify lost events"
                                : "the run ended before the kill point");

    // The log file is whole or not there at all: only a run that reached its summary
    // saves it, and what a killed one wrote stands as our temporary copy at most.
    if (::access(logFile.constData(), F_OK) == 0) {
        QFile saved(QString::fromLocal8Bit(logFile));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY2(text.contains("\r\n--[Ordwick Summary]--\r\n"), "a half-written log file");
        QCOMPARE(text, driver.output());
        QVERIFY(QFile::remove(QString::fromLocal8Bit(logFile)));
    }
    for (const QString &name :
         QDir(QString::fromLocal8Bit(folders.dir.path())).entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(QStringLiteral(".ordwick-")))
            QVERIFY2(name.endsWith(QStringLiteral(".part")), qPrintable(name));
    }

    if (undo != Undoing::No) {
        checkUndone(invariant, journal, destination, undo == Undoing::UndoKilled);
        return;
    }
    QList<QByteArray> leftovers;
    VERIFY_KEPT(invariant.afterCrash(&leftovers));
    const QString left = describeLeftovers(leftovers, invariant.before(), destination);
    // The ending tells a person what a leftover is: ".old" is a replaced file kept whole.
    for (const QByteArray &path : leftovers) {
        if (!path.endsWith(".old"))
            continue;
        const QByteArray bytes = snapshotTree({path}).begin()->second.content;
        const FileTree &before = invariant.before();
        QVERIFY2(std::any_of(before.begin(), before.end(),
                             [&](const auto &item) {
                                 return item.first.startsWith(destination + '/') &&
                                        item.second.kind == TreeEntry::Kind::File &&
                                        item.second.content == bytes;
                             }),
                 qPrintable(QStringLiteral("%1 is not a whole old file").arg(left)));
    }
    const Progress progress = progressOnDisk(invariant, request);
    // Held, the files of one batch stand in both places: at least the one before the copy
    // held at, or the batch's last, and no more than a batch holds.
    if (isHeld(trigger)) {
        QVERIFY2(progress.twice >= 1 && progress.twice <= batchedMoves,
                 qPrintable(QString::number(progress.twice)));
        const QByteArray last = copyOrder[heldCopy - (trigger == Trigger::Batched ? 2 : 1)];
        QVERIFY2(placedAndInSource(invariant, request, last).second, last.constData());
    }

    // A second run on the same folders finishes the job. The first run's leftovers
    // stand in the tree before it, and it must leave them as they are (they stay).
    SiftInvariant second(listedRequest(source, destination, move, overwrite));
    Driver again(folders.dir.path(), source, destination, move, overwrite);
    QVERIFY2(again.start(), "cannot start the driver named by ORDWICK_SIFT");
    QVERIFY2(again.waitForEnd(), "the second run did not finish");
    const RunRecord record = again.record();
    QVERIFY2(record.outcome != SiftOutcome::Failed, qPrintable(record.messages.join(u' ')));
    VERIFY_KEPT(second.afterRun(record));

    QString point = QString::fromLatin1(triggerName(trigger));
    if (isHeld(trigger))
        point +=
            QStringLiteral(" after the copy of %1").arg(QString::fromUtf8(copyOrder[heldCopy - 1]));
    if (trigger == Trigger::Opened)
        point = copyAtKill < 0
                    ? QStringLiteral("past the copy of %1").arg(QString::fromUtf8(bigName))
                    : QStringLiteral("copy of %1 at %2 of %3 bytes")
                          .arg(QString::fromUtf8(bigName))
                          .arg(copyAtKill)
                          .arg(sizeOf(bigIndex));
    qInfo("%s at %lld ms (%s): %d placed, %d of them also still in the source; "
          "%lld leftovers%s%s",
          ended ? "ended before the kill" : "killed", killedAtMs, qPrintable(point),
          progress.placed, progress.twice, qint64(leftovers.size()), left.isEmpty() ? "" : ": ",
          qPrintable(left));
}

// After undo every file stands as before the run. Only our own temporary files may be
// left (a copy a kill cut short, the second name of a file being replaced), and a letter
// folder the run made only where it holds nothing else and undo says why it stays.
void TestCrashes::checkUndone(const SiftInvariant &invariant, const QByteArray &journal,
                              const QByteArray &destination, bool killFirst)
{
    if (killFirst) {
        // Killed once it has told of a few dozen files (its output reaches the pipe in
        // blocks), in the middle of its work.
        QProcess killed;
        killed.start(qEnvironmentVariable("ORDWICK_SIFT"),
                     {QStringLiteral("--undo"), QFile::decodeName(journal)});
        QVERIFY(killed.waitForStarted());
        QByteArray told;
        while (told.size() < 4096 && killed.state() == QProcess::Running) {
            killed.waitForReadyRead(100);
            told += killed.readAllStandardOutput();
        }
        killed.kill();
        killed.waitForFinished();
        qInfo("undo killed after %lld bytes of its lines", qint64(told.size()));
    }
    const auto undoOnce = [&](QStringList &lines) {
        QProcess driver;
        driver.start(qEnvironmentVariable("ORDWICK_SIFT"),
                     {QStringLiteral("--undo"), QFile::decodeName(journal)});
        const bool ended = driver.waitForFinished(300'000);
        lines = QString::fromUtf8(driver.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString errors = QString::fromUtf8(driver.readAllStandardError());
        return ended && errors.isEmpty() ? driver.exitCode() : -1;
    };
    QStringList lines;
    const int status = undoOnce(lines);
    QVERIFY2(status == 0 || status == 1, "the undo failed or did not end");
    QSet<QByteArray> leftAlone;
    QStringList folderLines;
    for (const auto &[path, entry] : snapshotTree({destination})) {
        if (entry.kind != TreeEntry::Kind::Folder || invariant.before().count(path) ||
            path == destination)
            continue;
        const QString shown = QString::fromUtf8(path);
        const bool told = std::any_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
            return line.startsWith(QStringLiteral("Kept: ") + shown + u':') ||
                   line.startsWith(QStringLiteral("Refused: ") + shown + u':');
        });
        QVERIFY2(told, qPrintable(QStringLiteral("%1 stays, untold").arg(shown)));
        leftAlone << path;
    }
    QList<QByteArray> leftovers;
    VERIFY_KEPT(invariant.afterUndo(leftAlone, &leftovers));
    // Only folders are refused, each one the run made whose intent is all the journal
    // holds of it.
    int refused = 0;
    for (const QString &line : lines) {
        if (!line.startsWith(QStringLiteral("Refused: ")))
            continue;
        ++refused;
        QVERIFY2(line.endsWith(QStringLiteral("the journal does not show that the run made it")),
                 qPrintable(line));
    }
    QCOMPARE(status, refused == 0 ? 0 : 1);
    QVERIFY2(lines.value(lines.size() - 1).endsWith(QStringLiteral("refused: %1").arg(refused)),
             qPrintable(lines.value(lines.size() - 1)));

    // Undone again, nothing changes.
    QStringList again;
    QCOMPARE(undoOnce(again), status);
    QVERIFY2(again.value(again.size() - 1).startsWith(QStringLiteral("Undone: 0;")),
             qPrintable(again.join(u'\n')));
    VERIFY_KEPT(invariant.afterUndo(leftAlone));
    qInfo("undone: %s; %lld temporary files left", qPrintable(lines.value(lines.size() - 1)),
          qint64(leftovers.size()));
}

void TestCrashes::countsPastSixteenBits_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<int>("clashCount");

    // Between them every counter but the folders' passes 32,767.
    const int clashes = longRun() ? 70'000 : 33'000;
    const int copies = longRun() ? 100'000 : 36'000;
    QTest::addRow("copy %d, %d over old files", copies, clashes)
        << false << true << copies << clashes;
    QTest::addRow("move %d, %d skipped", 2 * clashes, clashes)
        << true << false << 2 * clashes << clashes;
}

// The counters and the summary go past 32,767 in one run, through the window's own
// run code on the real file system.
void TestCrashes::countsPastSixteenBits()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(int, fileCount);
    QFETCH(int, clashCount);

    ByteNamedTempDir dir;
    // On a tmpfs where it can have one: every replacing copy is synced.
    TmpfsMount scratch(dir.filePath("fs"), "size=1g,nr_inodes=0");
    const QByteArray root = scratch.isMounted() ? scratch.path() : dir.path();
    const QByteArray source = root + "/src";
    const QByteArray destination = root + "/dest";
    QVERIFY(::mkdir(source.constData(), 0755) == 0);
    QVERIFY(::mkdir(destination.constData(), 0755) == 0);
    const QByteArray base = SiftPaths::destinationBase(destination);
    // Clashing names get the first letters, spread over every letter folder.
    for (int i = 0; i < fileCount; ++i) {
        const QByteArray name = nameOf(i);
        writeFile(source + '/' + name, QByteArray::number(i));
        if (i < clashCount) {
            const QByteArray folder = SiftPaths::forName(base, name).letterFolderPath;
            ::mkdir(folder.constData(), 0755);
            writeFile(folder + '/' + name, "old");
        }
    }
    const SiftRequest request = listedRequest(source, destination, move, overwrite);
    QCOMPARE(request.names.size(), qsizetype(fileCount));
    const CheckedRun run = siftAndCheck(request);
    QCOMPARE(run.record.outcome, SiftOutcome::Completed);
    VERIFY_KEPT(run.problems);
}

int main(int argc, char *argv[])
{
    // The long run spends longer than the watchdog's five minutes in one function.
    if (longRun() && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    QCoreApplication application(argc, argv);
    TestCrashes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crashes.moc"
