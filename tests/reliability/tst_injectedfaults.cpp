// Faults a real disk seldom shows but network and FUSE file systems do: an unlink
// that deletes and still answers with an error, a volume without hard links, a
// source saved anew while it is moved, I/O errors in the middle of reading, writing,
// syncing and renaming. The tests' own FUSE file system (faultfs) injects them; source
// and destination are two of its mounts, so every move crosses devices.
#include "ByteNamedTempDir.h"
#include "FaultFsMount.h"
#include "ReliabilityRun.h"

#include "platform/fs/PosixFileSystem.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestInjectedFaults : public QObject
{
    Q_OBJECT
private slots:
    void faults_data();
    void faults();
};

namespace {

// What faultfs writes over a file it saves anew.
constexpr char savedAnewBytes[] = "saved anew by another program while it was being moved";

QByteArray patterned(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 131 + (i >> 12));
    return bytes;
}

} // namespace

void TestInjectedFaults::faults_data()
{
    QTest::addColumn<QByteArrayList>("sourceOptions");
    QTest::addColumn<QByteArrayList>("destinationOptions");
    QTest::addColumn<int>("errorNumber"); // 0: the run completes
    addSiftModeColumns(false);
    const struct
    {
        const char *name;
        QByteArrayList source;
        QByteArrayList destination;
        int errors[4]; // by mode: move, move with overwrite, copy, copy with overwrite
    } faults[] = {
        // A failed answer is not proof the file is still there: a copy is never removed
        // while the source may be gone.
        {"an unlink that deletes and answers EIO", {"--fault", "unlink:*:lie"}, {}, {0, 0, 0, 0}},
        {"an unlink that answers EIO and deletes nothing",
         {"--fault", "unlink:*:EIO"},
         {},
         {57, 57, 0, 0}},
        // No second name can be made for the file being replaced, and then the source
        // cannot be deleted: the placed copy stays, the source too.
        {"no hard links at the destination, a source that cannot be deleted",
         {"--fault", "unlink:*:EACCES"},
         {"--no-links"},
         {70, 70, 0, 0}},
        // The name no longer holds the file that was copied: both are kept.
        {"the source saved anew while it is moved",
         {"--save-anew", "cherry.txt"},
         {},
         {70, 70, 0, 0}},
        {"EIO reading the source midway", {"--fault", "read:big.bin:EIO:3"}, {}, {57, 57, 57, 57}},
        {"EIO writing the copy midway",
         {},
         {"--fault", "write:.ordwick-*:EIO:5"},
         {57, 57, 57, 57}},
        // A plain copy is not synced; it stands for no deleted source or replaced file.
        {"EIO syncing the copy", {}, {"--fault", "fsync:.ordwick-*:EIO"}, {57, 57, 0, 57}},
        {"EIO renaming the copy into place",
         {},
         {"--fault", "rename:.ordwick-*:EIO"},
         {57, 57, 57, 57}},
        {"EIO syncing the letter folder", {}, {"--fault", "fsync:A:EIO"}, {57, 57, 0, 0}},
    };
    for (const auto &fault : faults) {
        for (int mode = 0; mode < 4; ++mode)
            QTest::addRow("%s, %s", fault.name, siftModes[mode].name)
                << fault.source << fault.destination << fault.errors[mode] << siftModes[mode].move
                << siftModes[mode].overwrite;
    }
}

// Whatever the file system answers, no file is lost: the run stops at the file that
// met the fault with its number, or completes where the fault did no harm.
void TestInjectedFaults::faults()
{
    QFETCH(QByteArrayList, sourceOptions);
    QFETCH(QByteArrayList, destinationOptions);
    QFETCH(int, errorNumber);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray armed = dir.filePath("armed");
    FaultFsMount source(dir.filePath("source-files"), dir.filePath("src"),
                        sourceOptions + QByteArrayList{"--armed-by", armed});
    FaultFsMount destination(dir.filePath("destination-files"), dir.filePath("dest"),
                             destinationOptions + QByteArrayList{"--armed-by", armed});
    REQUIRE_FAULTFS(source);
    REQUIRE_FAULTFS(destination);
    writeFile(source.path() + "/apple.txt", "the new apple");
    writeFile(source.path() + "/avocado.txt", "avocado", 0600);
    writeFile(source.path() + "/big.bin", patterned(3 << 20, 'b'));
    writeFile(source.path() + "/cherry.txt", "cherry");
    QCOMPARE(::mkdir((destination.path() + "/A").constData(), 0755), 0);
    writeFile(destination.path() + "/A/apple.txt", "the old apple");

    const SiftRequest request = listedRequest(source.path(), destination.path(), move, overwrite);
    SiftInvariant invariant(request);
    if (sourceOptions.contains("--save-anew"))
        invariant.savedAnew(source.path() + "/cherry.txt", savedAnewBytes);
    writeFile(armed, "");
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(::unlink(armed.constData()), 0);
    VERIFY_KEPT(invariant.afterRun(record));
    if (errorNumber == 0) {
        QCOMPARE(record.outcome, SiftOutcome::Completed);
    } else {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
        QVERIFY2(record.messages.value(0).startsWith(QStringLiteral("Error %1.").arg(errorNumber)),
                 qPrintable(record.messages.value(0)));
    }
}

QTEST_GUILESS_MAIN(TestInjectedFaults)
#include "tst_injectedfaults.moc"
