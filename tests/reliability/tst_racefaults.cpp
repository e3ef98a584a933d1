// File systems that lack the calls a safe placement prefers, and other programs that
// put something where a file is about to go. The refusals come from the kernel itself:
// a seccomp filter in a child process answers those calls as such a file system would.
#include "BindMount.h"
#include "ByteNamedTempDir.h"
#include "DestinationFolder.h"
#include "IntrudingFileSystem.h"
#include "LoopVolume.h"
#include "MeddlingFileSystem.h"
#include "ReliabilityRun.h"
#include "ReplacingFileSystem.h"

#include "platform/fs/MoveSession.h"
#include "platform/fs/PosixFileSystem.h"

#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

class TestRaceFaults : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { LoopVolume::releaseShared(); }
    void refusalsTakeEffect_data();
    void refusalsTakeEffect();
    void neverClobbers_data();
    void neverClobbers();
    void listedFileReplaced_data();
    void listedFileReplaced();
    void takeBackLeavesOthersFiles_data();
    void takeBackLeavesOthersFiles();
    void listedFileGoneWhereItsNameIsTaken_data();
    void listedFileGoneWhereItsNameIsTaken();
    void keepingBothNeverClobbers_data();
    void keepingBothNeverClobbers();
};

namespace {

// What the file system in the child lacks.
enum Refusal
{
    NoRenameFlags = 1,  // renameat2 with RENAME_NOREPLACE: EINVAL
    NoHardLinks = 2,    // link and linkat: EPERM, as vfat answers
    NoUnnamedFiles = 4, // open with O_TMPFILE: EOPNOTSUPP
};

#if defined(__x86_64__)
constexpr unsigned auditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned auditArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned auditArch = 0;
#endif

// The bit of O_TMPFILE alone: glibc's O_TMPFILE includes O_DIRECTORY, which every
// opendir sets.
constexpr unsigned unnamedFileFlag = 020000000;

// Refuses a system call with an errno, or only when one of its flags is set.
void addRule(std::vector<sock_filter> &program, int number, int error,
             std::optional<std::pair<int, unsigned>> flagArgument = std::nullopt)
{
    const unsigned refuse = SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA);
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    if (!flagArgument) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(number), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
        return;
    }
    // The low word of the argument (both architectures are little-endian).
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(number), 0, 3));
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                               unsigned(offsetof(seccomp_data, args) + 8 * flagArgument->first)));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, flagArgument->second, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, refuse));
}

bool refuseCalls(int refusals)
{
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, auditArch, 1, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    if (refusals & NoRenameFlags)
        addRule(program, SYS_renameat2, EINVAL, std::pair(4, unsigned(RENAME_NOREPLACE)));
    if (refusals & NoHardLinks) {
        addRule(program, SYS_linkat, EPERM);
#ifdef SYS_link
        addRule(program, SYS_link, EPERM);
#endif
    }
    if (refusals & NoUnnamedFiles)
        addRule(program, SYS_openat, EOPNOTSUPP, std::pair(2, unnamedFileFlag));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

constexpr char noFilter[] = "cannot install the filter";

// Runs work in a child process that lacks the refused calls and returns what it said.
QByteArray inRefusingChild(int refusals, const std::function<QByteArray()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "cannot make a pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray said = refuseCalls(refusals) ? work() : QByteArray(noFilter);
        for (qsizetype done = 0; done < said.size();) {
            const ssize_t put = ::write(channel[1], said.constData() + done, said.size() - done);
            if (put <= 0)
                break;
            done += put;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray said;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        said += "\nthe child ended abnormally";
    return said;
}

// Whether this machine lets a process filter its own calls (a container may not).
bool filtersWork()
{
    static const bool work =
        auditArch != 0 && inRefusingChild(0, [] { return QByteArray(); }).isEmpty();
    return work;
}

#define REQUIRE_FILTERS()                                                                          \
    do {                                                                                           \
        if (!filtersWork())                                                                        \
            QSKIP("this machine cannot filter system calls (seccomp)");                            \
    } while (false)

} // namespace

void TestRaceFaults::refusalsTakeEffect_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("expectedErrno");
    QTest::newRow("rename flags") << int(NoRenameFlags) << EINVAL;
    QTest::newRow("hard links") << int(NoHardLinks) << EPERM;
    QTest::newRow("unnamed files") << int(NoUnnamedFiles) << EOPNOTSUPP;
}

// The child really lacks what it is said to lack, and still has everything else.
void TestRaceFaults::refusalsTakeEffect()
{
    QFETCH(int, refusal);
    QFETCH(int, expectedErrno);
    REQUIRE_FILTERS();
    ByteNamedTempDir dir;
    const QByteArray file = dir.filePath("file");
    writeFile(file, "bytes");
    const QByteArray said = inRefusingChild(refusal, [&]() -> QByteArray {
        const QByteArray other = dir.filePath("other");
        int result = 0;
        if (refusal == NoRenameFlags)
            result = ::renameat2(AT_FDCWD, file.constData(), AT_FDCWD, other.constData(),
                                 RENAME_NOREPLACE);
        else if (refusal == NoHardLinks)
            result = ::link(file.constData(), other.constData());
        else
            result = ::open(dir.path().constData(), O_TMPFILE | O_WRONLY, 0600);
        if (result != -1 || errno != expectedErrno)
            return "the call was not refused as asked: " + QByteArray::number(result) + ", " +
                   QByteArray(strerror(errno));
        if (::rename(file.constData(), other.constData()) != 0 ||
            snapshotTree({dir.path()}).size() != 2)
            return "plain calls were refused too";
        return QByteArray();
    });
    QVERIFY2(said.isEmpty(), said.constData());
}

void TestRaceFaults::neverClobbers_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<bool>("otherDevice");
    QTest::addColumn<QByteArray>("intruder");
    QTest::addColumn<bool>("onVolume"); // the destination on it, the source there too
                                        // unless otherDevice; else both on the disk
    QTest::addColumn<LoopVolume::Kind>("kind");
    addSiftModeColumns(false);
    const struct
    {
        const char *name;
        int refusals;
    } fileSystems[] = {
        {"every call", 0},
        {"no rename flags", NoRenameFlags},
        {"no unnamed files", NoUnnamedFiles},
        {"no rename flags, links or unnamed files", NoRenameFlags | NoHardLinks | NoUnnamedFiles},
    };
    const char *intruders[] = {
        "nothing", "file", "folder", "link to a file elsewhere", "dangling link", "letter folder"};
    for (const auto &fileSystem : fileSystems) {
        for (bool otherDevice : {false, true}) {
            for (const char *intruder : intruders) {
                for (const SiftMode &mode : siftModes) {
                    QTest::addRow("%s, %s, %s intrudes, %s", fileSystem.name,
                                  otherDevice ? "another device" : "same device", intruder,
                                  mode.name)
                        << fileSystem.refusals << otherDevice << QByteArray(intruder) << false
                        << LoopVolume::Kind::Xfs << mode.move << mode.overwrite;
                }
            }
        }
    }
    // The volumes bring their own refusals: exFAT has no links, hard or symbolic, and no
    // unnamed files.
    for (const LoopVolume::Kind kind : {LoopVolume::Kind::Exfat, LoopVolume::Kind::Xfs}) {
        for (bool otherDevice : {false, true}) {
            for (const char *intruder : intruders) {
                if (QByteArray(intruder).contains("link") && !LoopVolume::holdsLinks(kind))
                    continue;
                for (const SiftMode &mode : siftModes) {
                    QTest::addRow("on %s, %s, %s intrudes, %s", LoopVolume::name(kind),
                                  otherDevice ? "from the disk" : "within", intruder, mode.name)
                        << 0 << otherDevice << QByteArray(intruder) << true << kind << mode.move
                        << mode.overwrite;
                }
            }
        }
    }
}

// Whichever way the file system makes a placement, nothing standing at a target is
// replaced unless the run decided to overwrite it, not even what appeared after the
// run looked; and a replacement never follows a link to a file elsewhere.
void TestRaceFaults::neverClobbers()
{
    QFETCH(int, refusals);
    QFETCH(bool, otherDevice);
    QFETCH(QByteArray, intruder);
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    REQUIRE_FILTERS();
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    const QByteArray elsewhere = dir.filePath("elsewhere");
    ::mkdir(source.constData(), 0755);
    ::mkdir(elsewhere.constData(), 0755);
    // Made here, before the child: the volume must outlive it.
    std::optional<DestinationFolder> folder;
    if (onVolume)
        folder.emplace(kind);
    else
        folder.emplace(dir.filePath("dest"), otherDevice);
    REQUIRE_VOLUME(*folder);
    const QByteArray &destination = folder->path();
    const bool sourceOnVolume = onVolume && !otherDevice;
    const QByteArray sourceFolder =
        sourceOnVolume ? folder->volumeFolder()->filePath("src") : source;
    if (sourceOnVolume)
        makeFolder(sourceFolder);
    ::mkdir((destination + "/B").constData(), 0755);
    writeFile(destination + "/B/banana.txt", "the old banana");
    writeFile(elsewhere + "/victim", "a file elsewhere, never to be written through a link");
    for (const char *name : {"apple.txt", "banana.txt", "blueberry.txt", "cherry.txt"})
        writeFile(sourceFolder + '/' + name, QByteArray("new bytes of ") + name);

    const SiftRequest request = listedRequest(sourceFolder, destination, move, overwrite);
    SiftInvariant invariant(request, {elsewhere});
    const QByteArray said = inRefusingChild(refusals, [&] {
        IntrudingFileSystem fileSystem(
            [&invariant](const QByteArray &path) { invariant.appeared(path); }, "blueberry.txt",
            intruder, elsewhere + "/victim");
        const RunRecord record = runSift(fileSystem, request);
        QByteArray problems = invariant.afterRun(record).toUtf8();
        if (intruder != "nothing" && !fileSystem.intruded())
            problems += "\nthe intruder never came";
        return problems;
    });
    QVERIFY2(said.isEmpty(), said.constData());
}

void TestRaceFaults::listedFileReplaced_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<bool>("otherDevice");
    QTest::addColumn<QByteArray>("replacement");
    addSiftModeColumns(false);
    const struct
    {
        const char *name;
        int refusals;
    } fileSystems[] = {
        {"every call", 0},
        {"no rename flags", NoRenameFlags},
        {"no rename flags, links or unnamed files", NoRenameFlags | NoHardLinks | NoUnnamedFiles},
    };
    for (const auto &fileSystem : fileSystems) {
        for (bool otherDevice : {false, true}) {
            for (const char *replacement :
                 {"empty folder", "folder with a file", "FIFO", "link to a file elsewhere",
                  "link to a folder", "device node", "socket"}) {
                for (const SiftMode &mode : siftModes) {
                    QTest::addRow("%s, %s, %s, %s", fileSystem.name,
                                  otherDevice ? "another device" : "same device", replacement,
                                  mode.name)
                        << fileSystem.refusals << otherDevice << QByteArray(replacement)
                        << mode.move << mode.overwrite;
                }
            }
        }
    }
}

// A name listed as a regular file that stands for something else once the run reaches
// it (the list was read a while ago): whatever the run does with it, nothing is lost,
// replaced or written through, and the log tells exactly what happened.
void TestRaceFaults::listedFileReplaced()
{
    QFETCH(int, refusals);
    QFETCH(bool, otherDevice);
    QFETCH(QByteArray, replacement);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    REQUIRE_FILTERS();
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    const QByteArray elsewhere = dir.filePath("elsewhere");
    ::mkdir(source.constData(), 0755);
    ::mkdir(elsewhere.constData(), 0755);
    DestinationFolder folder(dir.filePath("dest"), otherDevice);
    REQUIRE_VOLUME(folder);
    const QByteArray &destination = folder.path();
    writeFile(elsewhere + "/victim", "a file elsewhere, never to be written through a link");
    // The letter folder stands: a file is placed into it in the one call, unlooked at.
    ::mkdir((destination + "/B").constData(), 0755);
    for (const char *name : {"apple.txt", "blueberry.txt", "cherry.txt"})
        writeFile(source + '/' + name, QByteArray("bytes of ") + name);

    const SiftRequest request = listedRequest(source, destination, move, overwrite);
    QCOMPARE(request.names.kind(1), ListedKind::Regular);
    // Gone since the listing; its name comes back as something else.
    QVERIFY(::unlink((source + "/blueberry.txt").constData()) == 0);
    SiftInvariant invariant(request, {elsewhere});
    const QByteArray said = inRefusingChild(refusals, [&] {
        ReplacingFileSystem fileSystem(
            [&invariant](const QByteArray &path) { invariant.appeared(path); }, "blueberry.txt",
            replacement, elsewhere);
        const RunRecord record = runSift(fileSystem, request);
        QByteArray problems = invariant.afterRun(record).toUtf8();
        if (!fileSystem.replaced())
            problems += "\nthe listed file was never replaced";
        return problems;
    });
    QVERIFY2(said.isEmpty(), said.constData());
}

void TestRaceFaults::takeBackLeavesOthersFiles_data()
{
    QTest::addColumn<Meddling>("meddling");
    QTest::addColumn<bool>("overwrite");
    const struct
    {
        const char *name;
        Meddling meddling;
    } meddlings[] = {
        {"another run's copy renamed over the name", Meddling::NameTaken},
        {"the letter folder renamed away and made anew with a file of that name",
         Meddling::FolderRenamed},
        {"the letter folder renamed away and a link to another folder put in its place",
         Meddling::FolderLinked},
    };
    for (const auto &meddling : meddlings) {
        for (const bool overwrite : {false, true})
            QTest::addRow("%s, %s", meddling.name, overwrite ? "move, overwrite" : "move")
                << meddling.meddling << overwrite;
    }
}

// A move that cannot delete its source takes its copy back, but only its own: while the
// move waits in its batch another program meddles with the destination, and the
// source's view turns read-only. Nothing another program put under the copy's path, in
// the folder made anew or behind a link, is ever removed or replaced; the copy is removed
// from the folder the run held open, and the old file it replaced is put back there.
// (The source is a bind mount of a folder on the same disk: the rename crosses mounts.)
void TestRaceFaults::takeBackLeavesOthersFiles()
{
    QFETCH(Meddling, meddling);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray files = dir.filePath("source-files");
    makeFolder(files);
    BindMount source(files, dir.filePath("src"), false);
    REQUIRE_MOUNTED(source);
    const QByteArray destination = dir.filePath("dest");
    makeFolder(destination);
    writeFile(source.path() + "/avocado.txt", "the new avocado");
    makeFolder(destination + "/A");
    makeFolder(destination + "/elsewhere");
    writeFile(destination + "/elsewhere/avocado.txt", "another folder's avocado");
    if (overwrite)
        writeFile(destination + "/A/avocado.txt", "the old avocado");
    const QByteArray others = meddling == Meddling::NameTaken       ? "another run's avocado"
                              : meddling == Meddling::FolderRenamed ? "the user's new avocado"
                                                                    : "another folder's avocado";

    const SiftRequest request = listedRequest(source.path(), destination, true, overwrite);
    SiftInvariant invariant(request);
    MeddlingFileSystem fileSystem(meddling, destination, source.path(), others);
    const RunRecord record = runSift(fileSystem, request);
    QVERIFY(fileSystem.meddled());

    QCOMPARE(record.outcome, SiftOutcome::Failed);
    QVERIFY2(record.messages.value(0).startsWith(QStringLiteral("Error 70.")),
             qPrintable(record.messages.value(0)));
    QCOMPARE(readFile(destination + "/A/avocado.txt"), others);
    QCOMPARE(readFile(destination + "/elsewhere/avocado.txt"), "another folder's avocado");
    if (meddling != Meddling::NameTaken) {
        // The copy went from the folder the run held; the old file is back under its name.
        QCOMPARE(readFile(destination + "/A-away/avocado.txt"),
                 overwrite ? QByteArray("the old avocado") : QByteArray("<missing>"));
        invariant.renamed(destination + "/A", destination + "/A-away");
        invariant.appeared(destination + "/A");
    } else {
        // Another run's file took the name: the run cannot tell where its copy went, and
        // says the file may stand in both places.
        QVERIFY2(SiftInvariant::saysBothPlaces(record.failure), qPrintable(record.failure));
        invariant.appeared(destination + "/A/avocado.txt");
        // The old file stays whole under its backup name, which the message gives.
        if (overwrite) {
            const QDir folder(QFile::decodeName(destination + "/A"),
                              QStringLiteral(".ordwick-*.old"), QDir::NoSort,
                              QDir::Files | QDir::Hidden);
            QCOMPARE(folder.count(), 1u);
            const QByteArray kept = destination + "/A/" + QFile::encodeName(folder[0]);
            QCOMPARE(readFile(kept), "the old avocado");
            QVERIFY2(record.failure.contains(QString::fromUtf8(kept)), qPrintable(record.failure));
            invariant.appeared(kept);
        }
    }
    VERIFY_KEPT(invariant.afterRun(record));
}

void TestRaceFaults::listedFileGoneWhereItsNameIsTaken_data()
{
    QTest::addColumn<bool>("otherDevice");
    addSiftModeColumns(false);
    for (bool otherDevice : {false, true}) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", otherDevice ? "another device" : "same device", mode.name)
                << otherDevice << mode.move << mode.overwrite;
    }
}

// A listed file deleted before the run reaches it, a file of its name standing in the
// letter folder: with overwrite off it is skipped in both modes and the run goes on;
// with overwrite on the run stops at it as a missing file. Either way the file standing
// there is kept.
void TestRaceFaults::listedFileGoneWhereItsNameIsTaken()
{
    QFETCH(bool, otherDevice);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    ::mkdir(source.constData(), 0755);
    DestinationFolder folder(dir.filePath("dest"), otherDevice);
    REQUIRE_VOLUME(folder);
    const QByteArray &destination = folder.path();
    ::mkdir((destination + "/B").constData(), 0755);
    writeFile(destination + "/B/blueberry.txt", "the one already sorted");
    for (const char *name : {"apple.txt", "blueberry.txt", "cherry.txt"})
        writeFile(source + '/' + name, QByteArray("bytes of ") + name);

    const SiftRequest request = listedRequest(source, destination, move, overwrite);
    QVERIFY(::unlink((source + "/blueberry.txt").constData()) == 0);
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    VERIFY_KEPT(invariant.afterRun(record));
    QCOMPARE(readFile(destination + "/B/blueberry.txt"), "the one already sorted");
    if (overwrite) {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
        QVERIFY2(record.messages.value(0).startsWith(QStringLiteral("Error 53.")),
                 qPrintable(record.messages.value(0)));
    } else {
        QCOMPARE(record.outcome, SiftOutcome::Completed);
        QVERIFY(record.log.contains(QStringLiteral("blueberry.txt exists => ")));
    }
}

namespace {

// The real service, but once the run has chosen a numbered name for the file of that
// name, another program puts something under that very name just before it is placed.
class NumberedNameIntruder : public PosixFileSystem
{
public:
    NumberedNameIntruder(SiftInvariant &invariant, const QByteArray &name, const QByteArray &kind,
                         const QByteArray &victim)
        : m_invariant(invariant), m_name(name), m_kind(kind), m_victim(victim)
    {
    }
    std::optional<FileId> placeFileAs(const QByteArray &source, const QByteArray &folder,
                                      const QByteArray &name, bool move) override
    {
        if (!m_done && source.endsWith('/' + m_name)) {
            m_done = true;
            m_taken = folder + name;
            if (m_kind == "file")
                writeFile(m_taken, "the intruder's own bytes");
            else if (m_kind == "identical file")
                writeFile(m_taken, "new bytes of " + m_name);
            else if (m_kind == "folder")
                ::mkdir(m_taken.constData(), 0755);
            else if (m_kind == "link to a file elsewhere")
                ::symlink(m_victim.constData(), m_taken.constData());
            else if (m_kind == "dangling link")
                ::symlink("nowhere", m_taken.constData());
            m_invariant.appeared(m_taken);
        }
        return PosixFileSystem::placeFileAs(source, folder, name, move);
    }

    // The numbered name taken, empty until then.
    const QByteArray &taken() const { return m_taken; }

private:
    SiftInvariant &m_invariant;
    QByteArray m_name;
    QByteArray m_kind;
    QByteArray m_victim;
    QByteArray m_taken;
    bool m_done = false;
};

} // namespace

void TestRaceFaults::keepingBothNeverClobbers_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<bool>("otherDevice");
    QTest::addColumn<QByteArray>("intruder");
    QTest::addColumn<bool>("onVolume");
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("identical");
    const struct
    {
        const char *name;
        int refusals;
    } fileSystems[] = {
        {"every call", 0},
        {"no rename flags", NoRenameFlags},
        {"no rename flags, links or unnamed files", NoRenameFlags | NoHardLinks | NoUnnamedFiles},
    };
    const char *intruders[] = {"file", "identical file", "folder", "link to a file elsewhere",
                               "dangling link"};
    for (const auto &fileSystem : fileSystems) {
        for (const bool otherDevice : {false, true}) {
            for (const char *intruder : intruders) {
                for (const bool move : {true, false}) {
                    for (const bool identical : {false, true})
                        QTest::addRow("%s, %s, %s intrudes, %s%s", fileSystem.name,
                                      otherDevice ? "another device" : "same device", intruder,
                                      move ? "move" : "copy", identical ? ", identical" : "")
                            << fileSystem.refusals << otherDevice << QByteArray(intruder) << false
                            << LoopVolume::Kind::Xfs << move << identical;
                }
            }
        }
    }
    for (const bool otherDevice : {false, true}) {
        for (const char *intruder : {"file", "identical file", "folder"}) {
            for (const bool move : {true, false})
                QTest::addRow("on exFAT, %s, %s intrudes, %s",
                              otherDevice ? "from the disk" : "within", intruder,
                              move ? "move" : "copy")
                    << 0 << otherDevice << QByteArray(intruder) << true << LoopVolume::Kind::Exfat
                    << move << false;
        }
    }
}

// Keeping both, the numbered name is placed without replacing anything: whatever takes it
// between the choice and the placement stays as it is (a link is never written through),
// and the file goes under the next number free. An identical file that came meanwhile is
// not taken for one that was there: the look before the choice did not see it.
void TestRaceFaults::keepingBothNeverClobbers()
{
    QFETCH(int, refusals);
    QFETCH(bool, otherDevice);
    QFETCH(QByteArray, intruder);
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, identical);
    REQUIRE_FILTERS();
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    const QByteArray elsewhere = dir.filePath("elsewhere");
    ::mkdir(source.constData(), 0755);
    ::mkdir(elsewhere.constData(), 0755);
    std::optional<DestinationFolder> folder;
    if (onVolume)
        folder.emplace(kind);
    else
        folder.emplace(dir.filePath("dest"), otherDevice);
    REQUIRE_VOLUME(*folder);
    const QByteArray &destination = folder->path();
    const bool sourceOnVolume = onVolume && !otherDevice;
    const QByteArray sourceFolder =
        sourceOnVolume ? folder->volumeFolder()->filePath("src") : source;
    if (sourceOnVolume)
        makeFolder(sourceFolder);
    ::mkdir((destination + "/B").constData(), 0755);
    writeFile(destination + "/B/banana.txt", "the old banana");
    writeFile(destination + "/B/blueberry.txt", "the old blueberry");
    writeFile(elsewhere + "/victim", "a file elsewhere, never to be written through a link");
    for (const char *name : {"apple.txt", "banana.txt", "blueberry.txt", "cherry.txt"})
        writeFile(sourceFolder + '/' + name, QByteArray("new bytes of ") + name);

    SiftRequest request = listedRequest(sourceFolder, destination, move, false);
    request.renameOnConflict = true;
    request.skipIdentical = identical;
    request.removeIdentical = identical;
    SiftInvariant invariant(request, {elsewhere});
    const QByteArray said = inRefusingChild(refusals, [&] {
        NumberedNameIntruder fileSystem(invariant, "blueberry.txt", intruder,
                                        elsewhere + "/victim");
        const RunRecord record = runSift(fileSystem, request);
        QByteArray problems = invariant.afterRun(record).toUtf8();
        if (fileSystem.taken() != destination + "/B/blueberry (1).txt")
            problems += "\nthe intruder did not take the first numbered name";
        if (record.outcome != SiftOutcome::Completed)
            problems += "\nthe run did not complete";
        if (!record.log.contains(QStringLiteral("/B/blueberry (2).txt (renamed)")))
            problems += "\nthe file was not kept under the next number";
        return problems;
    });
    QVERIFY2(said.isEmpty(), said.constData());
    QCOMPARE(readFile(elsewhere + "/victim"),
             QByteArray("a file elsewhere, never to be written through a link"));
}

QTEST_GUILESS_MAIN(TestRaceFaults)
#include "tst_racefaults.moc"
