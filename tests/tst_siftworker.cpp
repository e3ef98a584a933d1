#include "SampleTrees.h"
#include "TestFiles.h"

#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/QuitOnSignal.h"
#include "sift/RunProgress.h"
#include "sift/SiftWorker.h"
#include "sift/StringLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

// What reaches the starting thread, and on which thread it came.
class Recorder : public SiftObserver
{
public:
    explicit Recorder(StringLog &log) : m_log(log) {}

    void showMessage(const QString &text) override
    {
        note(QStringLiteral("message"));
        logAtMessage = m_log.text();
        messages << text;
    }
    void runStarted(qsizetype fileCount) override
    {
        note(QStringLiteral("started %1").arg(fileCount));
    }
    void fileStarting(qsizetype index) override { indexes << index; }
    void fileProgress(qint64 copied, qint64 total) override
    {
        progress << qMakePair(indexes.value(indexes.size() - 1, -1), double(copied) / total);
        if (onProgress)
            onProgress();
    }
    void runFinished() override { note(QStringLiteral("finished")); }

    QStringList events;
    QStringList messages;
    QString logAtMessage;
    QList<qsizetype> indexes;
    QList<QPair<qsizetype, double>> progress;
    std::function<void()> onProgress;
    bool offThread = false;

private:
    void note(const QString &event)
    {
        offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        events << event;
    }
    StringLog &m_log;
};

// Copies after reporting a quarter, a half and three quarters copied, each time waiting
// until the starting thread has received it: a copy that spans frames, whatever the speed.
class PacedFileSystem : public PosixFileSystem
{
public:
    QSemaphore received;

    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        for (int quarter = 1; quarter <= 3; ++quarter) {
            reportProgress(quarter, 4);
            received.acquire();
        }
        return PosixFileSystem::copyFile(source, folder, replace);
    }
};

// Ends the test program with a failure when it is not disarmed in time: a test that
// would otherwise hang in a wait on another thread.
class Watchdog
{
public:
    explicit Watchdog(const char *what, std::chrono::seconds patience)
        : m_thread([this, what, patience] {
              std::unique_lock lock(m_mutex);
              if (!m_disarmed.wait_for(lock, patience, [this] { return m_done; }))
                  qFatal("%s: still waiting after %lld s", what, qint64(patience.count()));
          })
    {
    }
    ~Watchdog() { disarm(); }

    void disarm()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_disarmed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

class TestSiftWorker : public QObject
{
    Q_OBJECT
private slots:
    void handsOnWhatTheRunSaysInOrder()
    {
        QTemporaryDir direct;
        QTemporaryDir relayed;
        makeFailingTree(direct.path());
        makeFailingTree(relayed.path());

        // The same run without a thread of its own, for comparison.
        StringLog directLog(QStringLiteral("earlier text"));
        Recorder directRecorder(directLog);
        PosixFileSystem fileSystem;
        SiftRun(fileSystem, directLog, directRecorder).run(failingTreeRequest(direct.path()));

        StringLog log(QStringLiteral("earlier text"));
        Recorder recorder(log);
        SiftWorker worker(log, recorder);
        QSignalSpy finished(&worker, &SiftWorker::finished);
        worker.start(failingTreeRequest(relayed.path()), std::make_unique<PosixFileSystem>());
        QVERIFY(finished.wait());
        QVERIFY(!worker.isRunning());

        QCOMPARE(worker.result().outcome, SiftOutcome::Failed);
        QVERIFY(!recorder.offThread);
        QCOMPARE(recorder.events, QStringList({"started 3", "message"}));
        QCOMPARE(recorder.messages, directRecorder.messages);
        // By the message, every entry before the failure had arrived.
        QCOMPARE(recorder.logAtMessage,
                 QString(directLog.text()).replace(direct.path(), relayed.path()));
        QCOMPARE(log.text(), recorder.logAtMessage);
        QCOMPARE(log.caret(), directLog.caret());
        QCOMPARE(recorder.indexes.last(), qsizetype(2));
    }

    void aCompletedRunEndsWithItsRefresh()
    {
        QTemporaryDir tmp;
        makeFailingTree(tmp.path());
        QFile::remove(tmp.filePath("dst/C"));
        StringLog log;
        Recorder recorder(log);
        SiftWorker worker(log, recorder);
        QSignalSpy finished(&worker, &SiftWorker::finished);
        worker.start(failingTreeRequest(tmp.path()), std::make_unique<PosixFileSystem>());
        QVERIFY(finished.wait());
        QCOMPARE(worker.result().outcome, SiftOutcome::Completed);
        QCOMPARE(recorder.events, QStringList({"started 3", "finished"}));
        // The summary was in the log before the refresh and the trim came with it.
        QVERIFY(log.text().endsWith(QStringLiteral(" Folders created: 3")));
    }

    void tellsTheProgressWithinAFileAcrossFrames()
    {
        QTemporaryDir tmp;
        placeFile(tmp.filePath("src/big.bin"), QByteArray(1 << 20, 'b'));
        QDir(tmp.path()).mkpath("dst");
        SiftRequest request;
        request.names = {"big.bin"};
        request.sourceFolder = QFile::encodeName(tmp.filePath("src"));
        request.destinationFolder = QFile::encodeName(tmp.filePath("dst"));
        request.move = false;

        StringLog log;
        Recorder recorder(log);
        auto paced = std::make_unique<PacedFileSystem>();
        PacedFileSystem *fileSystem = paced.get();
        recorder.onProgress = [&] { fileSystem->received.release(); };
        SiftWorker worker(log, recorder);
        QSignalSpy finished(&worker, &SiftWorker::finished);
        worker.start(request, std::move(paced));
        QVERIFY(finished.wait());

        QCOMPARE(worker.result().outcome, SiftOutcome::Completed);
        QList<double> shares;
        for (const auto &[index, share] : recorder.progress) {
            QCOMPARE(index, qsizetype(0));
            shares << share;
        }
        QVERIFY(shares.size() >= 3);
        QCOMPARE(shares.mid(0, 3), QList<double>({0.25, 0.5, 0.75}));
        // The real copy reported its bytes too, up to the whole file.
        QCOMPARE(shares.last(), 1.0);
        QCOMPARE(QFileInfo(tmp.filePath("dst/B/big.bin")).size(), qint64(1 << 20));
    }

    void weighsTheBytesARunCopies_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<QList<int>>("sizes"); // -1: a link to the first file, -2: gone
        QTest::addColumn<bool>("byBytes");
        QTest::addColumn<double>("atSecond");
        QTest::newRow("copy") << false << QList<int>{1000, 10, 10} << true << 1000.0 / 1020;
        QTest::newRow("copy of empty files") << false << QList<int>{0, 0, 0} << false << 1.0 / 3;
        QTest::newRow("move within a device")
            << true << QList<int>{1000, 10, 10} << false << 1.0 / 3;
        QTest::newRow("copy with a link and a name gone")
            << false << QList<int>{1000, -1, -2, 1000} << true << 0.5;
    }
    void weighsTheBytesARunCopies()
    {
        QFETCH(bool, move);
        QFETCH(QList<int>, sizes);
        QFETCH(bool, byBytes);
        QFETCH(double, atSecond);
        QTemporaryDir tmp;
        SiftRequest request;
        request.sourceFolder = QFile::encodeName(tmp.filePath("src"));
        request.destinationFolder = QFile::encodeName(tmp.filePath("dst"));
        request.move = move;
        QDir(tmp.path()).mkpath("dst");
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const QByteArray name = "f" + QByteArray::number(i);
            request.names.append(name);
            const QString path = tmp.filePath("src/" + QString::fromLatin1(name));
            if (sizes[i] >= 0)
                placeFile(path, QByteArray(sizes[i], 'x'));
            else if (sizes[i] == -1)
                QVERIFY(QFile::link(tmp.filePath("src/f0"), path));
        }

        const RunProgress progress = RunProgress::forRequest(request);
        QCOMPARE(progress.weighsBytes(), byBytes);
        QCOMPARE(progress.position(0), 0.0);
        QCOMPARE(progress.position(1), atSecond);
        // Within a file the bar moves by its share; the end of the run is the end.
        QVERIFY(progress.position(0, 1, 2) > 0);
        QVERIFY(progress.position(0, 1, 2) < progress.position(1));
        QCOMPARE(progress.position(sizes.size()), 1.0);
    }

    // The application quits in the middle of a run, as when the session ends: the loop
    // waiting for the run ends, and the worker goes with the run still going. The run
    // ends with the file at hand, logs that it was interrupted, and nothing waits for ever.
    void quittingMidRunEndsTheRunAtTheFileAtHand_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("quit") << 0;
        // As a session that ends sends them to the window.
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void quittingMidRunEndsTheRunAtTheFileAtHand()
    {
        QFETCH(int, signalNumber);
        QuitOnSignal quitOnSignal;
        QTemporaryDir tmp;
        const QStringList names = {"apple.txt", "berry.txt", "cherry.txt", "damson.txt"};
        for (const QString &name : names)
            placeFile(tmp.filePath("src/" + name), name.toUtf8());
        QVERIFY(QDir(tmp.path()).mkpath("dst"));
        SiftRequest request = failingTreeRequest(tmp.path());
        request.names = {"apple.txt", "berry.txt", "cherry.txt", "damson.txt"};
        request.move = true;

        // At the second file the application is asked to quit; the file goes on once the
        // run has been asked to stop, or after a while if it never is.
        const SiftWorker::FileHook hook = [signalNumber](qsizetype index) {
            if (index != 1)
                return;
            if (signalNumber != 0)
                ::kill(::getpid(), signalNumber);
            else // what quit comes to in the application's loop (here there is none to quit)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                    Qt::QueuedConnection);
            const QDeadlineTimer patience(std::chrono::seconds(10));
            while (!QThread::currentThread()->isInterruptionRequested() && !patience.hasExpired())
                QThread::msleep(1);
        };
        // The quit stays in force for every loop of this thread until the application's
        // own loop has run once: the tests after this one wait in loops too.
        const auto quitOver = qScopeGuard([] {
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        });

        StringLog log(QStringLiteral("earlier text"));
        Recorder recorder(log);
        Watchdog watchdog("the worker of an application that quit", std::chrono::seconds(60));
        bool stillRunning = false;
        int status = -1;
        {
            // A loop that ends with the quit, as the application's does.
            SiftWorker worker(log, recorder);
            QEventLoop untilEnded;
            connect(&worker, &SiftWorker::finished, &untilEnded, &QEventLoop::quit);
            worker.start(request, std::make_unique<PosixFileSystem>(), hook);
            status = untilEnded.exec();
            stillRunning = worker.isRunning();
        }
        watchdog.disarm();
        QVERIFY(stillRunning);
        QCOMPARE(status, signalNumber == 0 ? 0 : 128 + signalNumber);

        // The two files before the stop moved, the others untouched; no message waited for.
        for (const QString &moved : {QStringLiteral("A/apple.txt"), QStringLiteral("B/berry.txt")})
            QVERIFY2(QFile::exists(tmp.filePath("dst/" + moved)), qPrintable(moved));
        for (const QString &name : names.mid(0, 2))
            QVERIFY(!QFile::exists(tmp.filePath("src/" + name)));
        for (const QString &name : names.mid(2))
            QVERIFY(QFile::exists(tmp.filePath("src/" + name)));
        QCOMPARE(QDir(tmp.filePath("dst")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"A", "B"}));
        QCOMPARE(recorder.events, QStringList({"started 4"}));
        QVERIFY2(log.text().endsWith(
                     QStringLiteral(" => ") + QFile::decodeName(request.destinationFolder) +
                     QStringLiteral("/B/\r\n[!] Interrupted (application quit)\r\n")),
                 qPrintable(log.text()));
    }
};

QTEST_GUILESS_MAIN(TestSiftWorker)
#include "tst_siftworker.moc"
