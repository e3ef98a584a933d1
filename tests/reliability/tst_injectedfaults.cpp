// Faults a real disk seldom shows but network and FUSE file systems do: an unlink
// that deletes and still answers with an error, a volume without hard links, a
// source saved anew while it is moved, I/O errors in the middle of reading, writing,
// syncing and renaming. The tests' own FUSE file system (faultfs) injects them; source
// and destination are two of its mounts, so every move crosses devices.
#include "BindMount.h"
#include "ByteNamedTempDir.h"
#include "FaultFsMount.h"
#include "LoopVolume.h"
#include "ReliabilityRun.h"
#include "VolumeFolder.h"

#include "platform/fs/PosixFileSystem.h"

#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <optional>
#include <thread>

class TestInjectedFaults : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { LoopVolume::releaseShared(); }
    void faults_data();
    void faults();
    void faultInABatch_data();
    void faultInABatch();
    void sourceGoneForGood_data();
    void sourceGoneForGood();
    void identicalSourceChangedIsKept_data();
    void identicalSourceChangedIsKept();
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
    QTest::addColumn<bool>("oneMount");   // source and destination on one mount, with both options
    QTest::addColumn<int>("errorNumber"); // 0: the run completes
    QTest::addColumn<bool>("onVolume");   // both mounts show folders of it, else of the disk
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<bool>("hardLinked"); // the source apple.txt is a name of the old one
    addSiftModeColumns(false);
    const struct
    {
        const char *name;
        QByteArrayList source;
        QByteArrayList destination;
        int errors[4]; // by mode: move, move with overwrite, copy, copy with overwrite
        bool oneMount = false;
        bool onVolumes = false; // tried over exFAT and XFS too
        bool hardLinked = false;
    } faults[] = {
        // A failed answer is not proof the file is still there: a copy is never removed
        // while the source may be gone.
        {"an unlink that deletes and answers EIO",
         {"--fault", "unlink:*:lie"},
         {},
         {0, 0, 0, 0},
         false,
         true},
        // Without RENAME_NOREPLACE a move on one file system links, then unlinks.
        {"an unlink that deletes and answers EIO, on one file system without rename flags",
         {"--fault", "unlink:*:lie", "--no-rename-flags"},
         {},
         {0, 0, 0, 0},
         true},
        {"an unlink that answers EIO and deletes nothing",
         {"--fault", "unlink:*:EIO"},
         {},
         {57, 57, 0, 0}},
        // No second name can be made for the file being replaced, and then the source
        // cannot be deleted: the placed copy stays, the source too.
        {"no hard links at the destination, a source that cannot be deleted",
         {"--fault", "unlink:*:EACCES"},
         {"--no-links"},
         {70, 70, 0, 0},
         false,
         true},
        // The name no longer holds the file that was copied: both are kept.
        {"the source saved anew while it is moved",
         {"--save-anew", "cherry.txt"},
         {},
         {70, 70, 0, 0}},
        // The kernel still shows the name it cached after the unlink that deleted it: the
        // look that follows is no proof, so the copy stays and the run stops there.
        {"an unlink that deletes and answers EIO, the name still cached",
         {"--fault", "unlink:*:lie", "--cache-names", "1"},
         {},
         {57, 57, 0, 0}},
        // Whole seconds, the change time only the modification time: the times cannot tell
        // a rewrite in the same second, so the bytes are compared.
        {"the source rewritten in place in the same second, on a volume of whole seconds",
         {"--whole-seconds", "--rewrite-in-place", "cherry.txt"},
         {},
         {70, 70, 0, 0},
         false,
         true},
        {"EIO reading the source midway", {"--fault", "read:big.bin:EIO:3"}, {}, {57, 57, 57, 57}},
        {"EIO writing the copy midway",
         {},
         {"--fault", "write:.ordwick-*:EIO:5"},
         {57, 57, 57, 57},
         false,
         true},
        // A plain copy is not synced; it stands for no deleted source or replaced file.
        {"EIO syncing the copy", {}, {"--fault", "fsync:.ordwick-*:EIO"}, {57, 57, 0, 57}},
        {"EIO renaming the copy into place",
         {},
         {"--fault", "rename:.ordwick-*:EIO"},
         {57, 57, 57, 57},
         false,
         true},
        {"EIO syncing the letter folder",
         {},
         {"--fault", "fsync:A:EIO"},
         {57, 57, 0, 0},
         false,
         true},
        // Every look a new inode number: files of their own are sifted as anywhere.
        {"inode numbers new at every look", {"--changing-inodes"}, {}, {0, 0, 0, 0}, true},
        // Two names of one file pass for two files, and the rename of one over the other
        // does nothing yet succeeds: the file is its own target, and skipped.
        {"inode numbers new at every look, the source a second name of the old file",
         {"--changing-inodes"},
         {},
         {0, 0, 0, 0},
         true,
         false,
         true},
    };
    using Kind = LoopVolume::Kind;
    for (const auto &fault : faults) {
        for (int mode = 0; mode < 4; ++mode)
            QTest::addRow("%s, %s", fault.name, siftModes[mode].name)
                << fault.source << fault.destination << fault.oneMount << fault.errors[mode]
                << false << Kind::Xfs << fault.hardLinked << siftModes[mode].move
                << siftModes[mode].overwrite;
        for (const Kind kind : {Kind::Exfat, Kind::Xfs}) {
            for (int mode = 0; mode < 4 && fault.onVolumes; ++mode)
                QTest::addRow("%s, over %s, %s", fault.name, LoopVolume::name(kind),
                              siftModes[mode].name)
                    << fault.source << fault.destination << fault.oneMount << fault.errors[mode]
                    << true << kind << fault.hardLinked << siftModes[mode].move
                    << siftModes[mode].overwrite;
        }
    }
}

// Whatever the file system answers, no file is lost: the run stops at the file that
// met the fault with its number, or completes where the fault did no harm.
void TestInjectedFaults::faults()
{
    QFETCH(QByteArrayList, sourceOptions);
    QFETCH(QByteArrayList, destinationOptions);
    QFETCH(bool, oneMount);
    QFETCH(int, errorNumber);
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, hardLinked);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray armed = dir.filePath("armed");
    const QByteArrayList armedBy{"--armed-by", armed};
    // The folders the mounts show, on the disk or on a loop volume.
    std::optional<VolumeFolder> volumeFolder;
    if (onVolume) {
        volumeFolder.emplace(kind);
        REQUIRE_VOLUME(*volumeFolder);
    }
    const auto backing = [&](const QByteArray &name) {
        return volumeFolder ? volumeFolder->filePath(name) : dir.filePath(name);
    };
    FaultFsMount source(backing("source-files"), dir.filePath("src"),
                        sourceOptions + (oneMount ? destinationOptions : QByteArrayList()) +
                            armedBy);
    std::optional<FaultFsMount> destination;
    if (!oneMount) {
        destination.emplace(backing("destination-files"), dir.filePath("dest"),
                            destinationOptions + armedBy);
        REQUIRE_FAULTFS(*destination);
    }
    REQUIRE_FAULTFS(source);
    const QByteArray sourceFolder = oneMount ? source.path() + "/in" : source.path();
    const QByteArray destinationFolder = oneMount ? source.path() + "/out" : destination->path();
    if (oneMount) {
        QCOMPARE(::mkdir(sourceFolder.constData(), 0755), 0);
        QCOMPARE(::mkdir(destinationFolder.constData(), 0755), 0);
    }
    writeFile(sourceFolder + "/apple.txt", "the new apple");
    writeFile(sourceFolder + "/avocado.txt", "avocado", 0600);
    writeFile(sourceFolder + "/big.bin", patterned(3 << 20, 'b'));
    // Written now: a rewrite in that same second is one the times cannot tell.
    const bool rewritten = sourceOptions.contains("--rewrite-in-place");
    writeFile(sourceFolder + "/cherry.txt", "cherry", 0644,
              rewritten ? std::time(nullptr) : 1'000'000'000);
    QCOMPARE(::mkdir((destinationFolder + "/A").constData(), 0755), 0);
    if (hardLinked)
        QCOMPARE(::link((sourceFolder + "/apple.txt").constData(),
                        (destinationFolder + "/A/apple.txt").constData()),
                 0);
    else
        writeFile(destinationFolder + "/A/apple.txt", "the old apple");

    const SiftRequest request = listedRequest(sourceFolder, destinationFolder, move, overwrite);
    SiftInvariant invariant(request);
    // A volume without hard links gives the file being replaced no second name either.
    if (destinationOptions.contains("--no-links") || (onVolume && !LoopVolume::holdsLinks(kind)))
        invariant.mayKeepBoth();
    if (sourceOptions.contains("--save-anew"))
        invariant.savedAnew(sourceFolder + "/cherry.txt", savedAnewBytes);
    if (rewritten)
        invariant.savedAnew(sourceFolder + "/cherry.txt", QByteArray(6, '#'));
    writeFile(armed, "");
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(::unlink(armed.constData()), 0);
    // The check looks at the files as they are, not as the kernel still remembers them.
    if (sourceOptions.contains("--cache-names"))
        QThread::msleep(1500);
    VERIFY_KEPT(invariant.afterRun(record));
    if (errorNumber == 0) {
        QCOMPARE(record.outcome, SiftOutcome::Completed);
    } else {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
        QVERIFY2(record.messages.value(0).startsWith(QStringLiteral("Error %1.").arg(errorNumber)),
                 qPrintable(record.messages.value(0)));
    }
}

void TestInjectedFaults::faultInABatch_data()
{
    QTest::addColumn<QByteArrayList>("sourceOptions");
    QTest::addColumn<QByteArrayList>("destinationOptions");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<int>("finished"); // files moved before the one that failed
    QTest::addColumn<bool>("overwrite");
    for (const bool overwrite : {false, true}) {
        const char *const mode = overwrite ? "move, overwrite" : "move";
        QTest::addRow("EIO syncing the second letter folder, %s", mode)
            << QByteArrayList() << QByteArrayList{"--fault", "fsync:B:EIO"} << 57 << 2 << overwrite;
        QTest::addRow("EIO deleting the third source, %s", mode)
            << QByteArrayList{"--fault", "unlink:*:EIO:3"} << QByteArrayList() << 57 << 2
            << overwrite;
        QTest::addRow("EIO deleting the fourth source, %s", mode)
            << QByteArrayList{"--fault", "unlink:*:EIO:4"} << QByteArrayList() << 57 << 3
            << overwrite;
        QTest::addRow("the third source saved anew, %s", mode)
            << QByteArrayList{"--save-anew", "banana.txt"} << QByteArrayList() << 70 << 2
            << overwrite;
    }
}

// Moves across devices finish in batches: four files into two letter folders that stand,
// two in each, so that a batch holds more than one. Wherever a move fails (its folder's
// sync, its source's deletion, its source saved anew), the moves before it are finished
// and logged, those after it are left as they were (the copies gone, an old file they
// replaced back in place), and the run stops with that failure, as it would moving file
// by file.
void TestInjectedFaults::faultInABatch()
{
    QFETCH(QByteArrayList, sourceOptions);
    QFETCH(QByteArrayList, destinationOptions);
    QFETCH(int, errorNumber);
    QFETCH(int, finished);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray armed = dir.filePath("armed");
    const QByteArrayList armedBy{"--armed-by", armed};
    FaultFsMount source(dir.filePath("source-files"), dir.filePath("src"), sourceOptions + armedBy);
    FaultFsMount destination(dir.filePath("destination-files"), dir.filePath("dest"),
                             destinationOptions + armedBy);
    REQUIRE_FAULTFS(source);
    REQUIRE_FAULTFS(destination);
    const QByteArrayList names{"apple.txt", "avocado.txt", "banana.txt", "blueberry.txt"};
    const auto placed = [&](const QByteArray &name) {
        return destination.path() + '/' + name.left(1).toUpper() + '/' + name;
    };
    for (const QByteArray &name : names)
        writeFile(source.path() + '/' + name, "the new " + name);
    for (const char *folder : {"/A", "/B"})
        QCOMPARE(::mkdir((destination.path() + folder).constData(), 0755), 0);
    // Old files for overwrite to replace, the second of each letter folder's two.
    if (overwrite) {
        for (const QByteArray &name : {names[1], names[3]})
            writeFile(placed(name), "the old " + name);
    }

    const SiftRequest request = listedRequest(source.path(), destination.path(), true, overwrite);
    QCOMPARE(request.names, names);
    SiftInvariant invariant(request);
    if (sourceOptions.contains("--save-anew"))
        invariant.savedAnew(source.path() + "/banana.txt", savedAnewBytes);
    writeFile(armed, "");
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(::unlink(armed.constData()), 0);
    VERIFY_KEPT(invariant.afterRun(record));
    QCOMPARE(record.outcome, SiftOutcome::Failed);
    QCOMPARE(record.messages.size(), 1);
    QVERIFY2(record.messages[0].startsWith(QStringLiteral("Error %1.").arg(errorNumber)),
             qPrintable(record.messages[0]));
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray &name = names[i];
        const bool moved = i < finished;
        QCOMPARE(record.log.contains(QString::fromUtf8(source.path() + '/' + name)), moved);
        QCOMPARE(QFile::exists(QFile::decodeName(source.path() + '/' + name)), !moved);
        if (moved)
            QCOMPARE(readFile(placed(name)), "the new " + name);
        else if (i > finished)
            QCOMPARE(readFile(placed(name)), overwrite ? "the old " + name : "<missing>");
    }
}

void TestInjectedFaults::sourceGoneForGood_data()
{
    addSiftModeColumns();
}

// A card pulled in the middle of a run: the source volume stops answering while a big
// file is read and never comes back, its daemon ended; the moves before it wait in their
// batch. The run stops with one failure, 68: the volume is gone. Seen again through a new
// mount of the card's folder, every file stands whole at the source or in its letter
// folder.
void TestInjectedFaults::sourceGoneForGood()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray stall = dir.filePath("stall");
    const QByteArray card = dir.filePath("card");
    const QByteArray armed = dir.filePath("armed");
    FaultFsMount source(
        card, dir.filePath("src"),
        {"--stall-while", stall, "--fault", "read:azalea.bin:stall:2", "--armed-by", armed});
    REQUIRE_FAULTFS(source);
    const QByteArray destination = dir.filePath("dest");
    makeFolder(destination);
    makeFolder(destination + "/A");
    writeFile(source.path() + "/apple.txt", "the new apple");
    writeFile(source.path() + "/avocado.txt", "avocado");
    writeFile(source.path() + "/azalea.bin", patterned(3 << 20, 'z'));
    writeFile(source.path() + "/cherry.txt", "cherry");
    writeFile(destination + "/A/avocado.txt", "the old avocado");

    const SiftRequest request = listedRequest(source.path(), destination, move, overwrite);
    SiftInvariant invariant(request);
    writeFile(armed, "");
    std::atomic<bool> ended{false};
    std::thread puller([&] {
        while (!ended.load()) {
            const QByteArray held = readFile(stall);
            if (!held.isEmpty() && held != "<missing>") {
                source.killDaemon();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    ended.store(true);
    puller.join();

    QCOMPARE(record.outcome, SiftOutcome::Failed);
    QCOMPARE(record.messages.size(), 1);
    QVERIFY2(record.messages[0].startsWith(QStringLiteral("Error 68.")),
             qPrintable(record.messages[0] + QLatin1Char('\n') + record.failure));
    // The card comes back with what it held, as another mount of the same folder.
    QCOMPARE(::umount2(source.path().constData(), MNT_DETACH), 0);
    const BindMount again(card, source.path(), false);
    QVERIFY(again.isMounted());
    invariant.remounted(source.path());
    VERIFY_KEPT(invariant.afterRun(record));
}

void TestInjectedFaults::identicalSourceChangedIsKept_data()
{
    QTest::addColumn<QByteArrayList>("sourceOptions");
    QTest::addColumn<QByteArray>("newBytes");
    QTest::newRow("saved anew once compared")
        << QByteArrayList{"--save-anew", "cherry.txt"} << QByteArray(savedAnewBytes);
    QTest::newRow("rewritten in place once compared, in the same second, whole seconds")
        << QByteArrayList{"--whole-seconds", "--rewrite-in-place", "cherry.txt"}
        << QByteArray(6, '#');
}

// A move that deletes identical sources: a source that another program changes once the
// run has compared it is no longer known to be identical, and stays, its new bytes
// whole; it is skipped as a file that only shares a name.
void TestInjectedFaults::identicalSourceChangedIsKept()
{
    QFETCH(QByteArrayList, sourceOptions);
    QFETCH(QByteArray, newBytes);
    ByteNamedTempDir dir;
    const QByteArray armed = dir.filePath("armed");
    FaultFsMount source(dir.filePath("source-files"), dir.filePath("src"),
                        sourceOptions + QByteArrayList{"--armed-by", armed});
    REQUIRE_FAULTFS(source);
    const QByteArray destination = dir.filePath("dest");
    makeFolder(destination);
    makeFolder(destination + "/C");
    writeFile(destination + "/C/cherry.txt", "cherry");
    writeFile(destination + "/C/cress.txt", "cress");
    writeFile(source.path() + "/cherry.txt", "cherry", 0644, std::time(nullptr));
    writeFile(source.path() + "/cress.txt", "cress");

    SiftRequest request = listedRequest(source.path(), destination, true, false);
    request.skipIdentical = true;
    request.removeIdentical = true;
    SiftInvariant invariant(request);
    invariant.savedAnew(source.path() + "/cherry.txt", newBytes);
    writeFile(armed, "");
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(::unlink(armed.constData()), 0);
    VERIFY_KEPT(invariant.afterRun(record));
    QCOMPARE(record.outcome, SiftOutcome::Completed);
    QCOMPARE(readFile(source.path() + "/cherry.txt"), newBytes);
    QVERIFY(record.log.contains(QStringLiteral("/cherry.txt exists => ")));
    QVERIFY(record.log.contains(QStringLiteral("/cress.txt exists => ")));
    QVERIFY(record.log.contains(QStringLiteral("(identical, source deleted)")));
}

QTEST_GUILESS_MAIN(TestInjectedFaults)
#include "tst_injectedfaults.moc"
