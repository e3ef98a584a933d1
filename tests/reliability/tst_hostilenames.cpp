// Hostile names and special files, end to end: listed as the window lists them, sifted
// by the real run on the real file system (and by the headless driver), and checked
// against the disk by the shared invariant.

#include "ByteNamedTempDir.h"
#include "FileTree.h"
#include "LoopVolume.h"
#include "ReliabilityRun.h"
#include "SiftInvariant.h"
#include "TmpfsMount.h"

#include "platform/fs/FileListing.h"
#include "platform/fs/FilePattern.h"
#include "platform/fs/PosixFileSystem.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace {

struct HostileName
{
    const char *tag;
    QByteArray name;
    // Where the file belongs, below the destination; empty for the destination itself.
    QByteArray letterFolder;
};

// Hex escapes are closed by splitting the literal, so the next letter is not read as a
// digit of them.
QList<HostileName> hostileNames()
{
    const QByteArray euro = "\xE2\x82\xAC";
    const QByteArray eAcute = "\xC3\xA9";
    const QByteArray grin = "\xF0\x9F\x98\x80";
    return {
        {"stray continuation byte first",
         "\x80"
         "bc",
         "\x80"},
        {"overlong slash first",
         "\xC0\xAF"
         "etc",
         "\xC0"},
        {"lone 0xFF first",
         "\xFF"
         "name",
         "\xFF"},
        {"lone 0xFF inside",
         "x\xFF"
         "y",
         "X"},
        {"sequence cut off at the end", "name\xE2\x82", "N"},
        {"only a cut-off sequence", "\xE2\x82", "\xE2"},
        {"surrogate encoded in UTF-8",
         "\xED\xA0\x80"
         "tail",
         "\xED"},
        {"U+FFFD itself first",
         "\xEF\xBF\xBD"
         "real",
         "\xEF\xBF\xBD"},
        {"newline inside", "new\nline", "N"},
        {"newline first", "\nfirst", "\n"},
        {"CR inside", "carriage\rreturn", "C"},
        {"CR LF first", "\r\nfirst", "\r"},
        {"leading dash", "-rf", "-"},
        {"help option", "--help", "-"},
        {"option with a value", "--to=elsewhere", "-"},
        {"leading space", " lead", " "},
        {"trailing space and dot", "trail. ", "T"},
        {"trailing dots", "dots...", "D"},
        {"dots and a letter", "..a", ""},
        {"only dots", "...", ""},
        {"255 bytes", "m" + QByteArray("x").repeated(254), "M"},
        {"255 bytes of three-byte characters", euro.repeated(85), euro},
        {"255 bytes ending in a cut two-byte character", eAcute.repeated(127) + "\xC3", "\xC3\x89"},
        {"255 bytes ending in a cut emoji", grin.repeated(63) + "\xF0\x9F\x98", grin},
        {"combining mark first",
         "\xCC\x81"
         "accent",
         "\xCC\x81"},
        {"combining mark later",
         "e\xCC\x81"
         "cole",
         "E"},
        {"emoji first", grin + "smile", grin},
        {"sharp s first",
         "\xC3\x9F"
         "tra\xC3\x9F"
         "e",
         "SS"},
        {"capital sharp s first",
         "\xE1\xBA\x9E"
         "x",
         "\xE1\xBA\x9E"},
        {"dotless i first", "\xC4\xB1l\xC4\xB1k", "I"},
        {"dotted capital I first", "\xC4\xB0zmir", "\xC4\xB0"},
        {"i as Turkish reads it", "istanbul", "I"},
        {"I as Turkish reads it", "Irmak", "I"},
        {"ligature fi first",
         "\xEF\xAC\x81"
         "le",
         "FI"},
        {"n preceded by apostrophe",
         "\xC5\x89"
         "x",
         "\xCA\xBC"
         "N"},
        {"j with caron",
         "\xC7\xB0"
         "x",
         "J\xCC\x8C"},
        {"dz digraph",
         "\xC7\x86"
         "ungla",
         "\xC7\x84"},
        {"final sigma",
         "\xCF\x82"
         "x",
         "\xCE\xA3"},
        {"apple", "apple", "A"},
        {"Apple", "Apple", "A"},
        {"APPLE", "APPLE", "A"},
        {"sharp s again",
         "\xC3\x9F"
         "b",
         "SS"},
        {"S, not sharp s", "SSfoo", "S"},
        {"colon", "a:b", "A"},
        {"question mark first", "?why", "?"},
        {"star dot star", "*.*", "*"},
        {"backslash first", "\\share\\x", "\\"},
        {"angle brackets, pipe and quotes", "<a|\"b\">", "<"},
        {"tab first", "\tx", "\t"},
        {"terminal escape first", "\x1B[31mred", "\x1B"},
        {"DEL first",
         "\x7F"
         "x",
         "\x7F"},
        {"tilde first", "~user", "~"},
        {"a forged line and summary",
         "x => elsewhere\r\n\r\n--[Ordwick Summary]--\r\n\r\n Files moved: 99\r\n", "X"},
        {"next line (C1 control) first",
         "\xC2\x85"
         "x",
         "\xC2\x85"},
        {"line separator inside", "line\xE2\x80\xA8sep", "L"},
        {"paragraph separator first",
         "\xE2\x80\xA9"
         "x",
         "\xE2\x80\xA9"},
        {"text that reads like an escape", "\\x{0A}fake", "\\"},
        // Unseen marks that would turn the text after them around.
        {"right-to-left override inside",
         "invoice\xE2\x80\xAE"
         "gpj.exe",
         "I"},
        {"left-to-right mark first",
         "\xE2\x80\x8E"
         "x",
         "\xE2\x80\x8E"},
        {"right-to-left isolate and its end inside",
         "a\xE2\x81\xA7"
         "b\xE2\x81\xA9"
         "c",
         "A"},
        {"Arabic letter mark first",
         "\xD8\x9C"
         "x",
         "\xD8\x9C"},
    };
}

QByteArray contentFor(const QByteArray &name)
{
    return "the bytes of " + name + '\n';
}

const QByteArray olderContent = "an older file of that name\n";

QByteArray placedPath(const QByteArray &destination, const HostileName &hostile)
{
    const QByteArray folder =
        hostile.letterFolder.isEmpty() ? destination : destination + '/' + hostile.letterFolder;
    return folder + '/' + hostile.name;
}

// What stands at one path: absent, or its entry.
std::optional<TreeEntry> entryAt(const QByteArray &path)
{
    const FileTree tree = snapshotTree({path});
    if (tree.empty())
        return std::nullopt;
    return tree.begin()->second;
}

void putOlderFile(const QByteArray &destination, const HostileName &hostile)
{
    if (!hostile.letterFolder.isEmpty())
        ::mkdir((destination + '/' + hostile.letterFolder).constData(), 0755);
    writeFile(placedPath(destination, hostile), olderContent, 0600, 900'000'000);
}

// The file stands where it belongs with the bytes it must hold, and the source is
// where it must be.
QString checkPlacement(const QByteArray &source, const QByteArray &destination,
                       const HostileName &hostile, bool move, bool taken, bool overwrite)
{
    const bool placed = !taken || overwrite;
    const std::optional<TreeEntry> target = entryAt(placedPath(destination, hostile));
    const QByteArray wanted = placed ? contentFor(hostile.name) : olderContent;
    if (!target || target->content != wanted)
        return QStringLiteral("%1 does not hold %2")
            .arg(QString::fromLatin1(printable(placedPath(destination, hostile))),
                 QString::fromLatin1(printable(wanted)));
    const bool sourceStays = !move || !placed;
    if (entryAt(source + '/' + hostile.name).has_value() != sourceStays)
        return QStringLiteral("the source of %1 is %2")
            .arg(QLatin1String(hostile.tag),
                 sourceStays ? QStringLiteral("gone") : QStringLiteral("still there"));
    return QString();
}

// A file in the destination already bears every third name.
bool isTaken(qsizetype index)
{
    return index % 3 == 1;
}

void setUpAllNames(const QByteArray &source, const QByteArray &destination)
{
    const QList<HostileName> names = hostileNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        writeFile(source + '/' + names[i].name, contentFor(names[i].name), 0640, 1'200'000'000);
        if (isTaken(i))
            putOlderFile(destination, names[i]);
    }
}

QString checkAllPlacements(const QByteArray &source, const QByteArray &destination, bool move,
                           bool overwrite)
{
    QStringList problems;
    const QList<HostileName> names = hostileNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString problem =
            checkPlacement(source, destination, names[i], move, isTaken(i), overwrite);
        if (!problem.isEmpty())
            problems << problem;
    }
    return problems.join(QLatin1Char('\n'));
}

QList<QByteArray> sortedNames(QList<QByteArray> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

QList<QByteArray> allNames()
{
    QList<QByteArray> names;
    for (const HostileName &hostile : hostileNames())
        names << hostile.name;
    return names;
}

// Runs work on a thread of its own and gives up on it after a while, so that a run
// blocked on a special file fails the case instead of hanging the suite. unblock is
// called once on timeout to let a blocked open or read return; should the work still
// not end, the program ends.
bool finishesInTime(const std::function<void()> &work, const std::function<void()> &unblock)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) {
        thread.join();
        done.get();
        return true;
    }
    unblock();
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        qFatal("a run blocked on a special file and could not be released");
    thread.join();
    return false;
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

// The headless driver's run, recorded as the in-process run is.
RunRecord runDriver(const QStringList &arguments, const QString &workingFolder,
                    const QProcessEnvironment &environment, QString *failure)
{
    RunRecord record;
    const QString program = qEnvironmentVariable("ORDWICK_SIFT");
    if (program.isEmpty()) {
        *failure = QStringLiteral("ORDWICK_SIFT does not name the driver");
        return record;
    }
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *failure = QStringLiteral("the driver did not finish");
        return record;
    }
    // The driver writes the log text as UTF-8, names that are not UTF-8 shown as U+FFFD.
    record.log = QString::fromUtf8(logFormOf(process.readAllStandardOutput()));
    record.messages = QString::fromUtf8(process.readAllStandardError())
                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (process.exitStatus() != QProcess::NormalExit) {
        *failure = QStringLiteral("the driver crashed");
        return record;
    }
    if (process.exitCode() == 0)
        record.outcome = SiftOutcome::Completed;
    else if (process.exitCode() == 3)
        record.outcome = SiftOutcome::NoFiles;
    else
        record.outcome = SiftOutcome::Failed;
    return record;
}

// A FIFO held open at both ends with bytes waiting in it: whatever opens it does not
// block there, and whatever reads it takes bytes that are missed afterwards.
class HeldFifo
{
public:
    explicit HeldFifo(const QByteArray &path)
        : m_fd(::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_fd >= 0 && ::write(m_fd, waiting.constData(), waiting.size()) != waiting.size())
            release();
    }
    ~HeldFifo() { release(); }
    HeldFifo(const HeldFifo &) = delete;
    HeldFifo &operator=(const HeldFifo &) = delete;

    bool isHeld() const { return m_fd >= 0; }
    // Closing our ends lets a blocked read see the end of the FIFO.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool untouched() const
    {
        int unread = -1;
        return m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &unread) == 0 && unread == waiting.size();
    }

private:
    static inline const QByteArray waiting = "bytes nobody may read";
    int m_fd;
};

// A UNIX socket listening at path, never accepting on its own; -1 when it cannot be made.
int listeningSocket(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
                    ::listen(fd, 4) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray currentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray();
}

} // namespace

class TestHostileNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Letter folders follow Unicode, never the reader's language: under a Turkish
        // locale "i" still belongs to "I".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }
    void cleanupTestCase()
    {
        QLocale::setDefault(QLocale::c());
        LoopVolume::releaseShared();
    }

    void siftsHostileName_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("taken");
        const QList<HostileName> names = hostileNames();
        for (int i = 0; i < names.size(); ++i) {
            for (const SiftMode &mode : siftModes) {
                for (const bool taken : {false, true})
                    QTest::addRow("%s, %s%s", names[i].tag, mode.name, taken ? ", name taken" : "")
                        << i << mode.move << mode.overwrite << taken;
            }
        }
    }
    void siftsHostileName()
    {
        QFETCH(int, index);
        QFETCH(bool, move);
        QFETCH(bool, overwrite);
        QFETCH(bool, taken);
        const HostileName hostile = hostileNames().at(index);
        ByteNamedTempDir sourceDir;
        ByteNamedTempDir destinationDir;
        const QByteArray source = sourceDir.path();
        const QByteArray destination = destinationDir.path();
        writeFile(source + '/' + hostile.name, contentFor(hostile.name), 0640, 1'200'000'000);
        if (taken)
            putOlderFile(destination, hostile);

        const SiftRequest request = listedRequest(source, destination, move, overwrite);
        QCOMPARE(request.names, QList<QByteArray>{hostile.name});
        const CheckedRun run = siftAndCheck(request);
        VERIFY_KEPT(run.problems);
        QCOMPARE(run.record.outcome, SiftOutcome::Completed);
        VERIFY_KEPT(checkPlacement(source, destination, hostile, move, taken, overwrite));
    }

    // All of them in one folder: names equal but for case, or whose letters share one
    // folder ("ß" and "SS"), meet in one run.
    // Also on the real volumes that hold any bytes in a name, from the disk and back.
    void siftsAllHostileNamesTogether_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QByteArray>("where");
        for (const char *where :
             {"", ", across devices", ", onto XFS", ", from XFS", ", onto btrfs", ", from btrfs"}) {
            for (const SiftMode &mode : siftModes)
                QTest::addRow("%s%s", mode.name, where)
                    << mode.move << mode.overwrite << QByteArray(where);
        }
    }
    void siftsAllHostileNamesTogether()
    {
        QFETCH(bool, move);
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, where);
        LoopVolume *volume = nullptr;
        if (where.endsWith("XFS") || where.endsWith("btrfs")) {
            volume = &LoopVolume::shared(where.endsWith("XFS") ? LoopVolume::Kind::Xfs
                                                               : LoopVolume::Kind::Btrfs);
            if (!volume->isMounted())
                QSKIP(qPrintable(volume->skipReason()));
        }
        const QString onVolume = volume ? volume->caseTemplate() : QString();
        ByteNamedTempDir sourceDir(where.startsWith(", from") ? onVolume : QString());
        ByteNamedTempDir destinationDir(where.startsWith(", onto") ? onVolume : QString());
        std::optional<TmpfsMount> otherDevice;
        QByteArray destination = destinationDir.path();
        if (where == ", across devices") {
            otherDevice.emplace(destinationDir.filePath("other device"));
            REQUIRE_MOUNTED(*otherDevice);
            destination = otherDevice->path();
        }
        setUpAllNames(sourceDir.path(), destination);

        const SiftRequest request = listedRequest(sourceDir.path(), destination, move, overwrite);
        QCOMPARE(sortedNames(request.names), sortedNames(allNames()));
        const CheckedRun run = siftAndCheck(request);
        VERIFY_KEPT(run.problems);
        QCOMPARE(run.record.outcome, SiftOutcome::Completed);
        VERIFY_KEPT(checkAllPlacements(sourceDir.path(), destination, move, overwrite));
    }

    // The driver lists the folder itself, so names never reach its command line; its
    // folders may still look like options, and must be taken as folders.
    void driverSiftsHostileNames_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QString>("destinationName");
        QTest::addColumn<QString>("language");
        const QStringList folderPairs[] = {
            {QStringLiteral("--copy"), QStringLiteral("--overwrite")},
            // Qt takes this one for an option of its own wherever it sees it.
            {QStringLiteral("-qmljsdebugger=port:4711"), QStringLiteral("--help")},
        };
        for (const QStringList &folders : folderPairs) {
            for (const SiftMode &mode : siftModes)
                QTest::addRow("%s, from %s to %s", mode.name, qPrintable(folders[0]),
                              qPrintable(folders[1]))
                    << mode.move << mode.overwrite << folders[0] << folders[1] << QString();
        }
        QTest::newRow("copy, Turkish locale")
            << false << false << QStringLiteral("-") << QStringLiteral("--mask")
            << QStringLiteral("tr_TR.UTF-8");
    }
    void driverSiftsHostileNames()
    {
        QFETCH(bool, move);
        QFETCH(bool, overwrite);
        QFETCH(QString, sourceName);
        QFETCH(QString, destinationName);
        QFETCH(QString, language);
        ByteNamedTempDir workDir;
        const QByteArray source = QFile::encodeName(sourceName);
        const QByteArray destination = QFile::encodeName(destinationName);
        QVERIFY(::mkdir(workDir.filePath(source).constData(), 0755) == 0);
        QVERIFY(::mkdir(workDir.filePath(destination).constData(), 0755) == 0);
        setUpAllNames(workDir.filePath(source), workDir.filePath(destination));

        // The folders are named relative to the working folder, as a person would type
        // them, so that they start with "-".
        const QByteArray previousFolder = currentFolder();
        QVERIFY(::chdir(workDir.path().constData()) == 0);
        const auto goBack = qScopeGuard([&] { (void)::chdir(previousFolder.constData()); });

        const SiftRequest request = listedRequest(source, destination, move, overwrite);
        QCOMPARE(sortedNames(request.names), sortedNames(allNames()));
        SiftInvariant invariant(request);
        QStringList arguments{QStringLiteral("--from"), sourceName, QStringLiteral("--to"),
                              destinationName};
        if (!move)
            arguments << QStringLiteral("--copy");
        if (overwrite)
            arguments << QStringLiteral("--overwrite");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!language.isEmpty()) {
            environment.insert(QStringLiteral("LANG"), language);
            environment.insert(QStringLiteral("LC_ALL"), language);
        }
        QString failure;
        const RunRecord record =
            runDriver(arguments, QString::fromLocal8Bit(workDir.path()), environment, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        VERIFY_KEPT(invariant.afterRun(record));
        QCOMPARE(record.outcome, SiftOutcome::Completed);
        VERIFY_KEPT(checkAllPlacements(source, destination, move, overwrite));
    }

    // The driver's log file given as a link, a chain of links, a dangling link, or
    // holding earlier bytes that are not UTF-8; on a volume too full for the new log; and
    // under a name the run itself places a file at.
    void driverKeepsItsLogFile_data()
    {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("linkChain"); // "run.log -> ... -> real.log", or empty
        QTest::addColumn<bool>("fullVolume");
        QTest::addColumn<QByteArray>("placedAs"); // the log's name under DEST, or empty
        QTest::addColumn<bool>("overwrite");
        const QByteArray text = "typed by hand\r\n";
        QTest::newRow("a link to the log")
            << text << QByteArray("/real.log") << false << QByteArray() << false;
        QTest::newRow("a relative link to a link")
            << text << QByteArray("hop;/real.log") << false << QByteArray() << false;
        QTest::newRow("a link to a log not there yet")
            << QByteArray() << QByteArray("new.log") << false << QByteArray() << false;
        QTest::newRow("earlier bytes that are not UTF-8")
            << QByteArray("caf\xe9 \xff\xfe \xed\xa0\x80 \xc3") << QByteArray() << false
            << QByteArray() << false;
        QTest::newRow("earlier bytes that are not UTF-8, through a link")
            << QByteArray("\x80\r\n\xc0\xaf") << QByteArray("/real.log") << false << QByteArray()
            << false;
        QTest::newRow("no room for the new log") << QByteArray("kept\r\n").repeated(300)
                                                 << QByteArray() << true << QByteArray() << false;
        // The run places a file of the source under the log's name before the log is
        // saved: a new log in a letter folder, a new dot log in DEST, and a log the run
        // overwrites.
        QTest::newRow("a new log under a name the run places")
            << QByteArray() << QByteArray() << false << QByteArray("L/log.txt") << false;
        QTest::newRow("a new dot log under a name the run places")
            << QByteArray() << QByteArray() << false << QByteArray(".sift.log") << false;
        QTest::newRow("a log the run overwrites")
            << text << QByteArray() << false << QByteArray("L/log.txt") << true;
    }
    void driverKeepsItsLogFile()
    {
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, linkChain);
        QFETCH(bool, fullVolume);
        QFETCH(QByteArray, placedAs);
        QFETCH(bool, overwrite);
        ByteNamedTempDir workDir;
        const QByteArray source = workDir.filePath("from");
        const QByteArray destination = workDir.filePath("to");
        QByteArray logFolder = workDir.filePath("logs");
        std::optional<TmpfsMount> smallVolume;
        QVERIFY(::mkdir(source.constData(), 0755) == 0);
        QVERIFY(::mkdir(destination.constData(), 0755) == 0);
        if (fullVolume) {
            smallVolume.emplace(logFolder, "size=8k");
            REQUIRE_MOUNTED(*smallVolume);
        } else {
            QVERIFY(::mkdir(logFolder.constData(), 0755) == 0);
        }
        for (int i = 0; i < 60; ++i)
            writeFile(source + "/file " + QByteArray::number(i) + QByteArray(100, 'x'), "f");

        // The links: "hop" names a folder-relative link, a leading "/" the absolute path.
        const QByteArray logPath =
            placedAs.isEmpty() ? logFolder + "/run.log" : destination + '/' + placedAs;
        QByteArray realPath = logPath;
        const QByteArray placedName = placedAs.mid(placedAs.lastIndexOf('/') + 1);
        if (!placedAs.isEmpty()) {
            writeFile(source + '/' + placedName, "a file of the source, not a log");
            // The letter folder stands, so that the log can be saved there.
            if (placedAs.contains('/'))
                QVERIFY(::mkdir((destination + "/L").constData(), 0755) == 0);
        }
        if (!linkChain.isEmpty()) {
            QByteArray from = logPath;
            for (const QByteArray &step : linkChain.split(';')) {
                const QByteArray target = step.startsWith('/') ? logFolder + step : step;
                QVERIFY(::symlink(target.constData(), from.constData()) == 0);
                from = target.startsWith('/') ? target : logFolder + '/' + target;
            }
            realPath = from;
        }
        if (!earlier.isEmpty())
            writeFile(realPath, earlier, 0640);
        const std::optional<TreeEntry> linkBefore = entryAt(logPath);

        const SiftRequest request = listedRequest(source, destination, true, overwrite);
        SiftInvariant invariant(request);
        QString failure;
        QStringList arguments{QStringLiteral("--from"), QString::fromLocal8Bit(source),
                              QStringLiteral("--to"),   QString::fromLocal8Bit(destination),
                              QStringLiteral("--log"),  QString::fromLocal8Bit(logPath)};
        if (overwrite)
            arguments << QStringLiteral("--overwrite");
        RunRecord record = runDriver(arguments, QString::fromLocal8Bit(workDir.path()),
                                     QProcessEnvironment::systemEnvironment(), &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Standard output shows this run's lines only, not the earlier text of the file,
        // which holds them after that text.
        const QString shownEarlier =
            earlier.isEmpty() ? QString() : QString::fromUtf8(earlier + "\r\n\r\n");

        if (fullVolume) {
            // The sift itself completes; only its log cannot be saved, and says so.
            QVERIFY2(record.messages.size() == 1 &&
                         record.messages[0].contains(QString::fromLocal8Bit(logPath)),
                     qPrintable(record.messages.join(u'|')));
            record.messages.clear();
            QCOMPARE(record.outcome, SiftOutcome::Failed);
            record.outcome = SiftOutcome::Completed;
        }
        if (!placedAs.isEmpty()) {
            // The file placed stays, complete; the log is not saved over it, and says so.
            QCOMPARE(record.messages,
                     QStringList{
                         QStringLiteral("ordwick-sift: ") + QString::fromLocal8Bit(logPath) +
                         QStringLiteral(": cannot save the log: another file stands under its name "
                                        "(error 58)")});
            record.messages.clear();
            QCOMPARE(record.outcome, SiftOutcome::Failed);
            record.outcome = SiftOutcome::Completed;
            VERIFY_KEPT(invariant.afterRun(record));
            QCOMPARE(entryAt(logPath)->content, QByteArray("a file of the source, not a log"));
            return;
        }
        VERIFY_KEPT(invariant.afterRun(record));
        QCOMPARE(record.outcome, SiftOutcome::Completed);

        // The link is still the same link, and the file it leads to holds the log.
        const std::optional<TreeEntry> linkAfter = entryAt(logPath);
        QVERIFY(linkAfter.has_value());
        if (!linkChain.isEmpty()) {
            QCOMPARE(int(linkAfter->kind), int(TreeEntry::Kind::Link));
            QCOMPARE(linkAfter->content, linkBefore->content);
        }
        const std::optional<TreeEntry> real = entryAt(realPath);
        QVERIFY(real.has_value());
        QCOMPARE(int(real->kind), int(TreeEntry::Kind::File));
        if (fullVolume) {
            QCOMPARE(real->content, earlier);
        } else {
            QVERIFY2(real->content.startsWith(earlier), printable(real->content.left(80)));
            QCOMPARE(QString::fromUtf8(real->content), shownEarlier + record.log);
        }
        if (!earlier.isEmpty())
            QCOMPARE(real->mode & 07777, mode_t(0640));
        // Nothing but the log and its links stands beside it.
        const FileTree logs = snapshotTree({logFolder});
        for (const auto &[path, entry] : logs)
            QVERIFY2(!path.contains("/.ordwick-"), printable(path));
    }

    // FIFOs, sockets, device nodes and links to anything but a regular file are never
    // listed nor opened; a link to a regular file is listed and sifted. In the
    // destination, a FIFO and a looping link bear the names of two files.
    void leavesSpecialFilesAlone_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("deviceNode");
        QTest::addColumn<bool>("acrossDevices");
        for (const SiftMode &mode : siftModes) {
            QTest::addRow("%s", mode.name) << mode.move << mode.overwrite << false << false;
            QTest::addRow("%s, device node", mode.name)
                << mode.move << mode.overwrite << true << false;
            QTest::addRow("%s, across devices", mode.name)
                << mode.move << mode.overwrite << false << true;
        }
    }
    void leavesSpecialFilesAlone()
    {
        QFETCH(bool, move);
        QFETCH(bool, overwrite);
        QFETCH(bool, deviceNode);
        QFETCH(bool, acrossDevices);
        ByteNamedTempDir sourceDir;
        ByteNamedTempDir destinationDir;
        std::optional<TmpfsMount> otherDevice;
        const QByteArray source = sourceDir.path();
        QByteArray destination = destinationDir.path();
        if (acrossDevices) {
            otherDevice.emplace(destinationDir.filePath("other device"));
            REQUIRE_MOUNTED(*otherDevice);
            destination = otherDevice->path();
        }
        const auto at = [&](const char *name) { return source + '/' + name; };

        if (deviceNode &&
            ::mknod(at("null device").constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here (needs root)");
        writeFile(at("apple.txt"), "apple\n");
        writeFile(at("berry.txt"), "berry\n");
        QVERIFY(::symlink("apple.txt", at("link to apple").constData()) == 0);
        QVERIFY(::mkfifo(at("fifo").constData(), 0644) == 0);
        QVERIFY(::symlink("fifo", at("link to fifo").constData()) == 0);
        QVERIFY(::symlink("nowhere", at("dangling link").constData()) == 0);
        QVERIFY(::symlink("loop two", at("loop one").constData()) == 0);
        QVERIFY(::symlink("loop one", at("loop two").constData()) == 0);
        QVERIFY(::mkdir(at("sub").constData(), 0755) == 0);
        writeFile(at("sub/inner.txt"), "inner\n");
        QVERIFY(::symlink("sub", at("link to sub").constData()) == 0);
        const int listener = listeningSocket(at("socket"));
        QVERIFY(listener >= 0);
        const auto closeListener = qScopeGuard([&] { ::close(listener); });

        QVERIFY(::mkdir((destination + "/A").constData(), 0755) == 0);
        QVERIFY(::mkdir((destination + "/B").constData(), 0755) == 0);
        QVERIFY(::mkfifo((destination + "/A/apple.txt").constData(), 0644) == 0);
        QVERIFY(::symlink("berry.txt", (destination + "/B/berry.txt").constData()) == 0);

        HeldFifo sourceFifo(at("fifo"));
        HeldFifo destinationFifo(destination + "/A/apple.txt");
        QVERIFY(sourceFifo.isHeld() && destinationFifo.isHeld());
        const auto release = [&] {
            sourceFifo.release();
            destinationFifo.release();
        };

        SiftRequest request;
        QVERIFY2(
            finishesInTime([&] { request = listedRequest(source, destination, move, overwrite); },
                           release),
            "listing blocked on a special file");
        const QList<QByteArray> listed{"apple.txt", "berry.txt", "link to apple"};
        QCOMPARE(request.names, listed);
        QCOMPARE(listFolderFiles(source, FilePattern(QStringLiteral("*"))), listed);

        SiftInvariant invariant(request);
        PosixFileSystem fileSystem;
        RunRecord record;
        QVERIFY2(finishesInTime([&] { record = runSift(fileSystem, request); }, release),
                 "the run blocked on a special file");
        VERIFY_KEPT(invariant.afterRun(record));
        QCOMPARE(record.outcome, SiftOutcome::Completed);
        QVERIFY2(sourceFifo.untouched(), "something read the FIFO in the source");
        QVERIFY2(destinationFifo.untouched(), "something read the FIFO in the destination");
        QVERIFY2(::accept(listener, nullptr, nullptr) < 0 && errno == EAGAIN,
                 "something connected to the socket");

        // The link's file arrived: moved, the link itself; copied, its content.
        const std::optional<TreeEntry> linkPlaced = entryAt(destination + "/L/link to apple");
        QVERIFY(linkPlaced);
        if (move) {
            QCOMPARE(int(linkPlaced->kind), int(TreeEntry::Kind::Link));
            QCOMPARE(linkPlaced->content, QByteArray("apple.txt"));
        } else {
            QCOMPARE(int(linkPlaced->kind), int(TreeEntry::Kind::File));
            QCOMPARE(linkPlaced->content, QByteArray("apple\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TestHostileNames)
#include "tst_hostilenames.moc"
