// The shared check must see every way a run can betray its files; a check that
// passes everything proves nothing.
#include "ByteNamedTempDir.h"
#include "ReliabilityRun.h"

#include "platform/fs/PosixFileSystem.h"

#include <QTest>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Tests the shared check itself: SiftInvariant must stay silent about honest runs and name the
// problem once a result is spoilt. Each test builds a fresh Fixture, constructs the invariant
// while the files still stand as they began, runs runSift, and hands the record to afterRun. The
// betrayal rows are small text commands, a verb and its argument, which the test bodies split and
// carry out on the disk or on the record. The reported problems must then contain the row's
// expected phrase.
class TestSiftInvariant : public QObject
{
    Q_OBJECT
private slots:
    void holdsForAnHonestRun_data();
    void holdsForAnHonestRun();
    void seesEveryBetrayal_data();
    void seesEveryBetrayal();
    void seesEveryBetrayalOfTheChoices_data();
    void seesEveryBetrayalOfTheChoices();
};

namespace {

struct Fixture
{
    // Must stay the first member: members are initialised in declaration order, and both paths
    // below are made from it.
    ByteNamedTempDir dir;
    QByteArray source = dir.filePath("src");
    QByteArray destination = dir.filePath("dest");

    Fixture()
    {
        ::mkdir(source.constData(), 0755);
        ::mkdir(destination.constData(), 0755);
        ::mkdir((destination + "/B").constData(), 0755);
        writeFile(source + "/apple.jpg", "apple");
        writeFile(source + "/banana.jpg", "banana", 0600);
        writeFile(source + "/cherry.jpg", "cherry");
        // The run meets this old file at banana's place, with other bytes, so every fixture holds
        // one conflict.
        writeFile(destination + "/B/banana.jpg", "old banana");
    }
};

} // namespace

void TestSiftInvariant::holdsForAnHonestRun_data()
{
    addSiftModeColumns();
}

void TestSiftInvariant::holdsForAnHonestRun()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    Fixture fixture;
    const SiftRequest request = listedRequest(fixture.source, fixture.destination, move, overwrite);
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(record.outcome, SiftOutcome::Completed);
    VERIFY_KEPT(invariant.afterRun(record));
    // afterCrash gets no record, so it judges by the disk alone.
    VERIFY_KEPT(invariant.afterCrash());
}

// Each row spoils an honest move run afterwards, on disk or in what it reported.
void TestSiftInvariant::seesEveryBetrayal_data()
{
    QTest::addColumn<QByteArray>("betrayal");
    QTest::addColumn<QString>("expected");
    // Whether afterCrash must object too. It is false for a leftover temporary file, which a crash
    // may leave, and for the log and message rows, which change only the record.
    QTest::addColumn<bool>("crashSeesIt");
    QTest::newRow("a placed file lost")
        << QByteArray("rm dest/A/apple.jpg") << QStringLiteral("lost") << true;
    QTest::newRow("a placed file cut short")
        << QByteArray("write dest/C/cherry.jpg=cher") << QStringLiteral("neither") << true;
    QTest::newRow("an old file replaced though overwrite was off")
        << QByteArray("write dest/B/banana.jpg=banana") << QStringLiteral("changed") << true;
    QTest::newRow("a temporary file left") << QByteArray("write dest/A/.ordwick-Ab12Cd.part=app")
                                           << QStringLiteral("temporary file left") << false;
    // Unlike the .part name above, this one does not pass for a temporary file, so afterCrash
    // objects as well.
    QTest::newRow("a stranger left") << QByteArray("write dest/A/apple.jpg~=apple")
                                     << QStringLiteral("unexpected entry") << true;
    // The move took apple.jpg out of src; written there again, it stands in both places.
    QTest::newRow("a file kept twice")
        << QByteArray("write src/apple.jpg=apple") << QStringLiteral("neither") << true;
    QTest::newRow("a moved file given to another owner")
        << QByteArray("chown dest/A/apple.jpg") << QStringLiteral("neither") << true;
    QTest::newRow("a moved file without its extended attribute")
        << QByteArray("rmxattr dest/C/cherry.jpg=user.origin") << QStringLiteral("neither") << true;
    QTest::newRow("the log leaves a file out")
        << QByteArray("log -cherry") << QStringLiteral("the log does not tell") << false;
    QTest::newRow("a failure shown after success")
        << QByteArray("message Error 70.") << QStringLiteral("a completed run showed") << false;
}

void TestSiftInvariant::seesEveryBetrayal()
{
    QFETCH(QByteArray, betrayal);
    QFETCH(QString, expected);
    QFETCH(bool, crashSeesIt);
    Fixture fixture;
    const SiftRequest request = listedRequest(fixture.source, fixture.destination, true, false);
    // Only the first space splits, so "message Error 70." gives the verb "message" and the
    // argument "Error 70.".
    const QByteArray verb = betrayal.left(betrayal.indexOf(' '));
    // Set before the invariant is built and the run starts, so that the attribute belongs to the
    // original file. The 7 is the length of "orchard" without its terminating zero.
    if (verb == "rmxattr" && ::setxattr((fixture.source + "/cherry.jpg").constData(), "user.origin",
                                        "orchard", 7, 0) != 0)
        QSKIP("no extended attributes here");
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    RunRecord record = runSift(fileSystem, request);

    const QByteArray argument = betrayal.mid(verb.size() + 1);
    if (verb == "rm") {
        QCOMPARE(::unlink(fixture.dir.filePath(argument).constData()), 0);
    } else if (verb == "write") {
        const qsizetype equals = argument.indexOf('=');
        const QByteArray path = fixture.dir.filePath(argument.left(equals));
        struct stat status;
        // status is read only when stat succeeded; a new file gets 0644. The mask 07777 keeps the
        // permission bits and drops the file type.
        const bool existed = ::stat(path.constData(), &status) == 0;
        // Mode and time kept, so only the bytes give it away.
        writeFile(path, argument.mid(equals + 1), existed ? status.st_mode & 07777 : 0644);
    } else if (verb == "chown") {
        if (::geteuid() != 0)
            QSKIP("only root's moves keep owners");
        QCOMPARE(::chown(fixture.dir.filePath(argument).constData(), 1000, 1000), 0);
    } else if (verb == "rmxattr") {
        const qsizetype equals = argument.indexOf('=');
        // Also fails if the move did not carry the attribute along, since there would be nothing
        // to remove.
        QCOMPARE(::removexattr(fixture.dir.filePath(argument.left(equals)).constData(),
                               argument.mid(equals + 1).constData()),
                 0);
    } else if (verb == "log") {
        // mid(1) drops the minus sign of "-cherry"; the first log line holding the rest is cut
        // out.
        const qsizetype at = record.log.indexOf(QString::fromUtf8(argument.mid(1)));
        // Removes the whole line with its newline. In "ab\ncherry\nzz" the name is at 3 and the
        // newlines at 2 and 9: removal starts at 3 and takes 7 characters. On the first line
        // lastIndexOf gives -1, so it starts at 0.
        record.log.remove(record.log.lastIndexOf(QLatin1Char('\n'), at) + 1,
                          record.log.indexOf(QLatin1Char('\n'), at) -
                              record.log.lastIndexOf(QLatin1Char('\n'), at));
    } else if (verb == "message") {
        record.messages << QString::fromUtf8(argument);
    }

    const QString problems = invariant.afterRun(record);
    QVERIFY2(problems.contains(expected), qPrintable(problems));
    // Compared both ways: a row marked false fails if afterCrash reports anything.
    QCOMPARE(!invariant.afterCrash().isEmpty(), crashSeesIt);
}

// A move that keeps both files and deletes identical sources, honest first (the check
// finds nothing), then spoilt on disk afterwards.
void TestSiftInvariant::seesEveryBetrayalOfTheChoices_data()
{
    QTest::addColumn<QByteArray>("betrayal");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the file kept beside lost")
        << QByteArray("rm dest/B/banana (1).jpg") << QStringLiteral("neither");
    QTest::newRow("the file kept beside cut short")
        << QByteArray("write dest/B/banana (1).jpg=ban") << QStringLiteral("neither");
    QTest::newRow("the old file replaced all the same")
        << QByteArray("write dest/B/banana.jpg=banana") << QStringLiteral("changed");
    // "cherri" is as long as "cherry", so the size alone cannot show the change.
    QTest::newRow("the identical file changed")
        << QByteArray("write dest/C/cherry.jpg=cherri") << QStringLiteral("changed");
    // The log says this source was deleted, which its return contradicts.
    QTest::newRow("a deleted source back")
        << QByteArray("write src/cherry.jpg=cherry") << QStringLiteral("the log does not tell");
}

void TestSiftInvariant::seesEveryBetrayalOfTheChoices()
{
    QFETCH(QByteArray, betrayal);
    QFETCH(QString, expected);
    Fixture fixture;
    ::mkdir((fixture.destination + "/C").constData(), 0755);
    // The same bytes as the source's cherry.jpg, so the run finds an identical file there.
    writeFile(fixture.destination + "/C/cherry.jpg", "cherry");
    SiftRequest request = listedRequest(fixture.source, fixture.destination, true, false);
    // With these three choices banana.jpg, whose old file differs, lands as "banana (1).jpg",
    // while cherry.jpg is not placed again and its source is deleted.
    request.renameOnConflict = true;
    request.skipIdentical = true;
    request.removeIdentical = true;
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(record.outcome, SiftOutcome::Completed);
    // Makes sure both choices really came into play; otherwise the rows would spoil files the run
    // never handled.
    QVERIFY(record.log.contains(QStringLiteral("banana (1).jpg (renamed)")));
    QVERIFY(record.log.contains(QStringLiteral("(identical, source deleted)")));
    VERIFY_KEPT(invariant.afterRun(record));

    // Cut at the first space only, because "banana (1).jpg" holds one itself.
    const QByteArray argument = betrayal.mid(betrayal.indexOf(' ') + 1);
    if (betrayal.startsWith("rm ")) {
        QCOMPARE(::unlink(fixture.dir.filePath(argument).constData()), 0);
    } else {
        const qsizetype equals = argument.indexOf('=');
        const QByteArray path = fixture.dir.filePath(argument.left(equals));
        struct stat status;
        const bool existed = ::stat(path.constData(), &status) == 0;
        writeFile(path, argument.mid(equals + 1), existed ? status.st_mode & 07777 : 0644);
    }
    // The same record is judged a second time; only the disk has changed since the check above
    // found nothing.
    const QString problems = invariant.afterRun(record);
    QVERIFY2(problems.contains(expected), qPrintable(problems));
}

QTEST_GUILESS_MAIN(TestSiftInvariant)
#include "tst_siftinvariant.moc"
