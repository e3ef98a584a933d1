#include "sift/LogRelay.h"
#include "sift/SiftObserver.h"
#include "sift/StringLog.h"

#include <QTest>
#include <QThread>

namespace {

// What reaches the observer, in order.
class Recorder : public SiftObserver
{
public:
    void showMessage(const QString &text) override { events << "message " + text; }
    void runStarted(qsizetype fileCount) override
    {
        events << QStringLiteral("started %1").arg(fileCount);
    }
    void fileStarting(qsizetype index) override { events << QStringLiteral("file %1").arg(index); }
    void fileProgress(qint64 copied, qint64 total) override
    {
        events << QStringLiteral("copied %1 of %2").arg(copied).arg(total);
    }
    void runProgressed(double done) override { events << QStringLiteral("at %1").arg(done); }

    QStringList events;
};

// One step a run takes on the log: "+text" appends, "-n" chops n characters, "^n" puts
// the caret at n, "|" hands on what came so far.
void apply(const QString &step, LogTarget &log)
{
    const QString rest = step.mid(1);
    if (step.startsWith(u'+'))
        log.append(rest);
    else if (step.startsWith(u'-'))
        log.chop(rest.toLongLong());
    else if (step.startsWith(u'^'))
        log.setCaret(rest.toLongLong());
}

} // namespace

class TestLogRelay : public QObject
{
    Q_OBJECT
private slots:
    void theLogEndsAsIfWrittenDirectly_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("appends") << QStringList({"+one", "+ two", "|", "+ three"});
        QTest::newRow("a chop of text not handed on")
            << QStringList({"+apple.txt", "+ ...", "-4", "+ => /A/\r\n", "^5"});
        QTest::newRow("a chop into the text the log had")
            << QStringList({"+new", "-10", "+ again"});
        QTest::newRow("a chop into text handed on") << QStringList({"+line one", "|", "-3", "+ON"});
        QTest::newRow("a chop past the whole log") << QStringList({"+x", "-1000", "+y"});
        QTest::newRow("chops and appends in turn")
            << QStringList({"+ab", "-1", "+cd", "-2", "|", "-1", "+ef", "^2", "+g"});
        QTest::newRow("the caret before a chop") << QStringList({"+abcdef", "^6", "-3"});
        QTest::newRow("empty text and zero chops") << QStringList({"+", "-0", "+z", "-0"});
    }
    void theLogEndsAsIfWrittenDirectly()
    {
        QFETCH(QStringList, steps);
        StringLog direct(QStringLiteral("earlier text"));
        StringLog relayed(QStringLiteral("earlier text"));
        Recorder recorder;
        LogRelay relay;
        relay.reset(relayed.length());
        for (const QString &step : steps) {
            apply(step, direct);
            apply(step, relay);
            QCOMPARE(relay.length(), direct.length());
            if (step == QLatin1String("|"))
                relay.deliver(relayed, recorder);
        }
        relay.deliver(relayed, recorder);
        QCOMPARE(relayed.text(), direct.text());
        QCOMPARE(relayed.caret(), direct.caret());
        // Nothing of the log's writes is the observer's.
        QCOMPARE(recorder.events, QStringList());
        // Handed on once: a second delivery brings nothing.
        relay.deliver(relayed, recorder);
        QCOMPARE(relayed.text(), direct.text());
    }

    void handsOnTheStartThenWhereTheRunIs()
    {
        StringLog log;
        Recorder recorder;
        LogRelay relay;
        relay.reset(0);
        relay.deliver(log, recorder);
        QCOMPARE(recorder.events, QStringList());

        relay.runStarted(3);
        relay.fileStarting(0, 0.0);
        relay.fileProgress(10, 100, 0.05);
        relay.fileProgress(50, 100, 0.25);
        relay.deliver(log, recorder);
        // Only the latest of the progress: what the bar shows now.
        QCOMPARE(recorder.events,
                 QStringList({"started 3", "file 0", "copied 50 of 100", "at 0.25"}));

        recorder.events.clear();
        relay.deliver(log, recorder);
        QCOMPARE(recorder.events, QStringList());

        // The file at hand stays known across deliveries.
        relay.fileProgress(100, 100, 0.5);
        relay.deliver(log, recorder);
        QCOMPARE(recorder.events, QStringList({"file 0", "copied 100 of 100", "at 0.5"}));

        // A new file starts with nothing of it copied.
        recorder.events.clear();
        relay.fileStarting(1, 0.5);
        relay.deliver(log, recorder);
        QCOMPARE(recorder.events, QStringList({"file 1", "at 0.5"}));

        // A new run starts afresh.
        recorder.events.clear();
        relay.fileProgress(1, 2, 0.7);
        relay.reset(log.length());
        relay.deliver(log, recorder);
        QCOMPARE(recorder.events, QStringList());
    }

    void aRunOnAnotherThreadArrivesWholeAndInOrder()
    {
        constexpr int lines = 20000;
        StringLog log(QStringLiteral("earlier\r\n"));
        StringLog expected(log.text());
        Recorder recorder;
        LogRelay relay;
        relay.reset(log.length());
        // Each line is written as the run writes a file's: the name and a mark, the mark
        // chopped and the place appended.
        const auto writeLines = [](LogTarget &target) {
            for (int i = 0; i < lines; ++i) {
                target.append(QStringLiteral("file%1 ...").arg(i));
                target.chop(4);
                target.append(QStringLiteral(" => /F/\r\n"));
                target.setCaret(target.length());
            }
        };
        writeLines(expected);
        std::unique_ptr<QThread> run(QThread::create([&] { writeLines(relay); }));
        run->start();
        while (!run->isFinished())
            relay.deliver(log, recorder);
        run->wait();
        relay.deliver(log, recorder);
        QCOMPARE(log.text(), expected.text());
        QCOMPARE(log.caret(), expected.caret());
    }
};

QTEST_GUILESS_MAIN(TestLogRelay)
#include "tst_logrelay.moc"
