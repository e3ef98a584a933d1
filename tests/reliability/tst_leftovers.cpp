// What the suite's own test programs leave behind: run as children, each in a temporary
// folder of this test's own (TMPDIR), to their end or killed as CTest kills one at its
// time limit, they must leave no loop device attached to an image of theirs and no
// daemon running for them; run to their end, no temporary folder either.
#include "ByteNamedTempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

// The loop devices whose backing file lies under folder.
QStringList loopsUnder(const QByteArray &folder)
{
    QStringList loops;
    const QDir block(QStringLiteral("/sys/block"));
    for (const QString &device : block.entryList({QStringLiteral("loop*")}, QDir::AllEntries)) {
        QFile backing(block.filePath(device + QStringLiteral("/loop/backing_file")));
        if (backing.open(QIODevice::ReadOnly) && backing.readAll().startsWith(folder + '/'))
            loops << device;
    }
    return loops;
}

// The processes whose command line names something under folder.
QStringList processesNaming(const QByteArray &folder)
{
    QStringList processes;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        QFile cmdline(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray command = cmdline.readAll();
        if (command.contains(folder + '/'))
            processes << pid + ": " + QString::fromLocal8Bit(command).replace(QChar(0), ' ');
    }
    return processes;
}

// Waits a little for the kernel to drop what a program ended with, then says what stays.
QStringList whatStays(const QByteArray &folder)
{
    QStringList left;
    for (int waited = 0; waited < 100; ++waited) {
        left = loopsUnder(folder) + processesNaming(folder);
        if (left.isEmpty())
            break;
        QTest::qWait(100);
    }
    return left;
}

// Whether the process has ended (a zombie, or reaped).
bool hasEnded(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = status.readAll();
    return text.contains("\nState:\tZ") || text.contains("\nState:\tX");
}

// Ends the processes left naming folder, as the kernel can bear it: a holder joins their
// mount namespace first and leaves it last, for a FUSE daemon of a volume on a block
// device that leaves it last would wait in its exit for itself to answer the unmount.
void endStragglers(const QByteArray &folder)
{
    QStringList pids;
    for (const QString &process : processesNaming(folder))
        pids << process.section(QLatin1Char(':'), 0, 0);
    if (pids.isEmpty())
        return;
    const int nameSpace = ::open(qPrintable(QStringLiteral("/proc/%1/ns/mnt").arg(pids.first())),
                                 O_RDONLY | O_CLOEXEC);
    int joined[2];
    if (nameSpace < 0 || ::pipe2(joined, O_CLOEXEC) != 0)
        return;
    const pid_t holder = ::fork();
    if (holder == 0) {
        if (::setns(nameSpace, CLONE_NEWNS) == 0 && ::write(joined[1], "j", 1) == 1)
            ::pause();
        ::_exit(0);
    }
    ::close(joined[1]);
    char answer;
    const bool held = holder > 0 && ::read(joined[0], &answer, 1) == 1;
    ::close(joined[0]);
    ::close(nameSpace);
    if (held) {
        for (const QString &pid : pids)
            ::kill(pid_t(pid.toInt()), SIGKILL);
        for (int waited = 0; waited < 100; ++waited) {
            if (std::all_of(pids.begin(), pids.end(), hasEnded))
                break;
            QTest::qWait(50);
        }
    }
    if (holder > 0) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    }
}

} // namespace

class TestLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void nothingStaysBehind_data();
    void nothingStaysBehind();
};

void TestLeftovers::nothingStaysBehind_data()
{
    QTest::addColumn<QString>("program"); // named by this environment variable
    QTest::addColumn<bool>("killed");     // once its volumes are up; else run to its end
    // Up: this many loop devices, and a daemon whose command line holds this word.
    QTest::addColumn<int>("loops");
    QTest::addColumn<QString>("daemon");
    QTest::newRow("tst_folderlayouts to its end")
        << "ORDWICK_TST_FOLDERLAYOUTS" << false << 0 << QString();
    QTest::newRow("tst_folderlayouts killed with its volumes up")
        << "ORDWICK_TST_FOLDERLAYOUTS" << true << 4 << "exfat";
    QTest::newRow("tst_injectedfaults killed with faultfs over a volume")
        << "ORDWICK_TST_INJECTEDFAULTS" << true << 2 << "faultfs";
    QTest::newRow("tst_ordwicksift to its end")
        << "ORDWICK_TST_ORDWICKSIFT" << false << 0 << QString();
    QTest::newRow("tst_sorter to its end") << "ORDWICK_TST_SORTER" << false << 0 << QString();
}

void TestLeftovers::nothingStaysBehind()
{
    QFETCH(QString, program);
    QFETCH(bool, killed);
    QFETCH(int, loops);
    QFETCH(QString, daemon);
    const QString path = qEnvironmentVariable(qPrintable(program));
    if (path.isEmpty())
        QSKIP(qPrintable(program + QStringLiteral(" does not name the test program")));
    if (killed && ::geteuid() != 0)
        QSKIP("loop volumes need root");
    ByteNamedTempDir work;
    QVERIFY(work.isValid());
    // The program's temporary folders; its other settings are this test's.
    const QByteArray tmp = work.filePath("tmp");
    QVERIFY(::mkdir(tmp.constData(), 0755) == 0);
    // Whatever stays is this test's own: ended (after the child), so that a failure here
    // leaks nothing.
    const auto cleanUp = qScopeGuard([&] {
        endStragglers(tmp);
        whatStays(tmp);
    });

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QFile::decodeName(tmp));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(path, {});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

    if (killed) {
        bool up = false;
        for (int waited = 0; !up && child.state() == QProcess::Running && waited < 6000; ++waited) {
            up = loopsUnder(tmp).size() >= loops && !processesNaming(tmp).filter(daemon).isEmpty();
            if (!up)
                QTest::qWait(10);
        }
        if (!up) {
            child.kill();
            child.waitForFinished();
            QSKIP("the program's volumes did not come up here");
        }
        child.kill();
        QVERIFY(child.waitForFinished());
    } else {
        // Passed or failed, its cases clean up after themselves.
        QVERIFY(child.waitForFinished(600'000));
    }

    const QStringList left = whatStays(tmp);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    // Killed, it may leave its folders, which nothing can remove then; they go with ours.
    if (!killed) {
        const QStringList entries =
            QDir(QFile::decodeName(tmp))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY2(entries.isEmpty(), qPrintable(entries.join(QLatin1Char('\n'))));
    }
}

QTEST_GUILESS_MAIN(TestLeftovers)
#include "tst_leftovers.moc"
