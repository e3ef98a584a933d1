// Real means of failure: a destination that fills up, read-only mounts on either side,
// and moves from one device to another.
#include "BindMount.h"
#include "ByteNamedTempDir.h"
#include "ReliabilityRun.h"
#include "TmpfsMount.h"

#include "platform/fs/PosixFileSystem.h"

#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

class TestDiskFaults : public QObject
{
    Q_OBJECT
private slots:
    void diskFullMidCopy_data();
    void diskFullMidCopy();
    void diskFullAtAnyPoint_data();
    void diskFullAtAnyPoint();
    void readOnlyDestination_data();
    void readOnlyDestination();
    void readOnlySource_data();
    void readOnlySource();
    void crossDeviceKeepsModeAndTime_data();
    void crossDeviceKeepsModeAndTime();
};

namespace {

// Bytes that differ all through, so a copy cut anywhere shows.
QByteArray patterned(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 131 + (i >> 12));
    return bytes;
}

QString messageOf(const RunRecord &record)
{
    return record.messages.value(0);
}

} // namespace

void TestDiskFaults::diskFullMidCopy_data()
{
    QTest::addColumn<QByteArray>("limit");
    addSiftModeColumns(false);
    for (const char *limit : {"size=1m", "nr_inodes=6"}) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", limit, mode.name)
                << QByteArray(limit) << mode.move << mode.overwrite;
    }
}

// Space or inodes run out in the middle: the file being placed leaves no part behind,
// an old file it was to replace keeps its bytes, and the run stops there.
void TestDiskFaults::diskFullMidCopy()
{
    QFETCH(QByteArray, limit);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    makeFolder(source);
    TmpfsMount full(dir.filePath("full"), limit.constData());
    REQUIRE_MOUNTED(full);
    const QByteArray destination = full.path();
    makeFolder(destination + "/B");
    writeFile(destination + "/B/big.bin", "the old big.bin, which must survive");
    writeFile(source + "/apple.txt", "apple");
    writeFile(source + "/big.bin", patterned(3 << 20, 'b'));
    writeFile(source + "/bonus.txt", "bonus");
    writeFile(source + "/cherry.txt", "cherry");
    writeFile(source + "/date.txt", "date");
    writeFile(source + "/elder.txt", "elder");

    const SiftRequest request = listedRequest(source, destination, move, overwrite);
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    VERIFY_KEPT(invariant.afterRun(record));
    if (limit.startsWith("size") && overwrite) {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
        QVERIFY2(messageOf(record).startsWith(QStringLiteral("Error 61.")),
                 qPrintable(messageOf(record)));
    } else {
        // Without overwrite big.bin is a clash and skipped; the run fails later or never.
        QVERIFY(record.outcome == SiftOutcome::Failed
                    ? messageOf(record).startsWith(QStringLiteral("Error 61."))
                    : true);
    }
}

void TestDiskFaults::diskFullAtAnyPoint_data()
{
    QTest::addColumn<int>("kilobytes");
    addSiftModeColumns(false);
    // tmpfs counts whole pages; the long run moves the point of failure through the run.
    const int steps = longRun() ? 48 : 4;
    for (int step = 0; step < steps; ++step) {
        const int kilobytes = 64 + step * (1600 / steps);
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%d KiB, %s", kilobytes, mode.name)
                << kilobytes << mode.move << mode.overwrite;
    }
}

// However far the run gets before the space is gone, it stops cleanly at that file.
void TestDiskFaults::diskFullAtAnyPoint()
{
    QFETCH(int, kilobytes);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    makeFolder(source);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    TmpfsMount full(dir.filePath("full"), options.constData());
    REQUIRE_MOUNTED(full);
    for (int i = 0; i < 24; ++i) {
        const QByteArray name = QByteArray(1, char('a' + i % 6)) + QByteArray::number(i) + ".bin";
        writeFile(source + '/' + name, patterned((i % 5) * 40'000 + 100, char(i)));
    }
    makeFolder(full.path() + "/C");
    writeFile(full.path() + "/C/c2.bin", patterned(30'000, 'o'));

    const SiftRequest request = listedRequest(source, full.path(), move, overwrite);
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    VERIFY_KEPT(invariant.afterRun(record));
    if (record.outcome == SiftOutcome::Failed)
        QVERIFY2(messageOf(record).startsWith(QStringLiteral("Error 61.")),
                 qPrintable(messageOf(record)));
}

void TestDiskFaults::readOnlyDestination_data()
{
    addSiftModeColumns();
}

// Nothing can be written: the first file fails with a numbered message and nothing is
// touched, the clash that would be skipped included.
void TestDiskFaults::readOnlyDestination()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    makeFolder(source);
    TmpfsMount readOnly(dir.filePath("ro"));
    REQUIRE_MOUNTED(readOnly);
    makeFolder(readOnly.path() + "/A");
    writeFile(readOnly.path() + "/A/apple.txt", "old apple");
    writeFile(source + "/apple.txt", "apple");
    writeFile(source + "/banana.txt", "banana");
    QVERIFY(readOnly.remountReadOnly());

    const SiftRequest request = listedRequest(source, readOnly.path(), move, overwrite);
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    VERIFY_KEPT(invariant.afterRun(record));
    QCOMPARE(record.outcome, SiftOutcome::Failed);
    QVERIFY2(messageOf(record).startsWith(QStringLiteral("Error 70.")),
             qPrintable(messageOf(record)));
}

void TestDiskFaults::readOnlySource_data()
{
    QTest::addColumn<bool>("otherDevice");
    addSiftModeColumns(false);
    for (bool otherDevice : {true, false}) {
        const char *where = otherDevice ? "to another device" : "to the same file system";
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", where, mode.name) << otherDevice << mode.move << mode.overwrite;
    }
}

// The source is seen through a read-only mount, so a move can copy but never delete:
// the copy goes again and a file it replaced comes back, leaving exactly one of each.
void TestDiskFaults::readOnlySource()
{
    QFETCH(bool, otherDevice);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray files = dir.filePath("files");
    makeFolder(files);
    writeFile(files + "/apple.txt", "apple");
    writeFile(files + "/banana.txt", "banana", 0640);
    BindMount source(files, dir.filePath("ro-view"), true);
    REQUIRE_MOUNTED(source);
    std::optional<TmpfsMount> other;
    QByteArray destination = dir.filePath("dest");
    if (otherDevice) {
        other.emplace(destination);
        REQUIRE_MOUNTED(*other);
    } else {
        makeFolder(destination);
    }
    makeFolder(destination + "/A");
    writeFile(destination + "/A/apple.txt", "old apple");

    const SiftRequest request = listedRequest(source.path(), destination, move, overwrite);
    SiftInvariant invariant(request, {files});
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    VERIFY_KEPT(invariant.afterRun(record));
    if (move) {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
        QVERIFY2(messageOf(record).startsWith(QStringLiteral("Error 70.")),
                 qPrintable(messageOf(record)));
        // Here the old file has a second name, so it is put back rather than the copy kept.
        QCOMPARE(snapshotTree({destination + "/A/apple.txt"}).begin()->second.content,
                 QByteArray("old apple"));
    } else {
        QCOMPARE(record.outcome, SiftOutcome::Completed);
    }
}

void TestDiskFaults::crossDeviceKeepsModeAndTime_data()
{
    QTest::addColumn<QByteArray>("files");
    addSiftModeColumns(false);
    // Another user's files, as root sees them in a shared folder: a copy belongs to
    // the runner and so loses the set-id bits; a move keeps owner, group, extended
    // attributes and ACL, so the owner can still read a private file.
    for (const char *files : {"the runner's own files", "another user's set-id programs",
                              "another user's private file with attributes and an ACL"}) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", files, mode.name)
                << QByteArray(files) << mode.move << mode.overwrite;
    }
}

namespace {

// Runs a tool of the attr and acl packages; false where it is missing or fails.
bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

// Between two tmpfs mounts every move is a copy: bytes, mode bits (set-id and sticky
// too), times to the nanosecond and links as links must arrive as they left.
void TestDiskFaults::crossDeviceKeepsModeAndTime()
{
    QFETCH(QByteArray, files);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    TmpfsMount from(dir.filePath("from"));
    TmpfsMount to(dir.filePath("to"));
    REQUIRE_MOUNTED(from);
    REQUIRE_MOUNTED(to);
    const QByteArray source = from.path();
    makeFolder(to.path() + "/A");
    writeFile(to.path() + "/A/apple.txt", "an older apple", 0600);
    if (files == "another user's set-id programs") {
        writeFile(source + "/apple.bin", patterned(70'000, 'a'), 06755);
        writeFile(source + "/setgid.bin", patterned(70'000, 's'), 02755);
        for (const char *name : {"/apple.bin", "/setgid.bin"}) {
            QCOMPARE(::chown((source + name).constData(), 1000, 1000), 0);
            QCOMPARE(::chmod((source + name).constData(), name[1] == 'a' ? 06755 : 02755), 0);
        }
    } else if (files == "another user's private file with attributes and an ACL") {
        const QByteArray path = source + "/apple.txt";
        writeFile(path, "a private apple", 0600);
        QCOMPARE(::chown(path.constData(), 1000, 1000), 0);
        if (!runTool(QStringLiteral("setfattr"),
                     {QStringLiteral("-n"), QStringLiteral("user.origin"), QStringLiteral("-v"),
                      QStringLiteral("orchard"), QString::fromUtf8(path)}) ||
            !runTool(QStringLiteral("setfacl"),
                     {QStringLiteral("-m"), QStringLiteral("u:1001:r"), QString::fromUtf8(path)}))
            QSKIP("setfattr and setfacl (packages attr, acl) are needed");
        writeFile(source + "/banana.txt", "a shared banana", 0644);
        QCOMPARE(::chown((source + "/banana.txt").constData(), 1000, 1000), 0);
    } else {
        const struct
        {
            const char *name;
            mode_t mode;
            time_t modified;
            long nanoseconds;
        } own[] = {
            {"apple.txt", 0644, 1'000'000'000, 0},          {"binary.sh", 0755, 1, 0},
            {"cert.pem", 0600, 4'102'444'800, 999'999'999}, // 2100
            {"docs.txt", 0444, 1'234'567'890, 123'456'789}, {"exec.bin", 04755, 1'500'000'000, 1},
            {"fixed.txt", 01640, 1'600'000'000, 500},
        };
        for (const auto &file : own) {
            const QByteArray path = source + '/' + file.name;
            writeFile(path, patterned(70'000, file.name[0]), file.mode);
            const timespec times[2] = {{file.modified, file.nanoseconds},
                                       {file.modified, file.nanoseconds}};
            QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        }
        QCOMPARE(::symlink("apple.txt", (source + "/link-to-apple").constData()), 0);
    }

    const SiftRequest request = listedRequest(source, to.path(), move, overwrite);
    SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    VERIFY_KEPT(invariant.afterRun(record));
    QCOMPARE(record.outcome, SiftOutcome::Completed);
}

QTEST_GUILESS_MAIN(TestDiskFaults)
#include "tst_diskfaults.moc"
