// Folders laid out against the run: the source inside its own destination, the two
// nested either way, and things standing where the run must put a folder or a file.
#include "BindMount.h"
#include "ByteNamedTempDir.h"
#include "LoopVolume.h"
#include "ReliabilityRun.h"
#include "SwappingFileSystem.h"
#include "TmpfsMount.h"

#include "platform/fs/PosixFileSystem.h"

#include <QTest>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

class TestFolderLayouts : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { LoopVolume::releaseShared(); }
    void sourceIsItsOwnDestination_data();
    void sourceIsItsOwnDestination();
    void nestedFolders_data();
    void nestedFolders();
    void obstacles_data();
    void obstacles();
};

void TestFolderLayouts::sourceIsItsOwnDestination_data()
{
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<bool>("onVolume"); // else on the build disk
    QTest::addColumn<LoopVolume::Kind>("kind");
    addSiftModeColumns(false);
    using Kind = LoopVolume::Kind;
    const struct
    {
        const char *layout;
        QList<Kind> volumes;
    } layouts[] = {
        {"letter folder", {Kind::Exfat, Kind::Ntfs, Kind::NtfsIgnoreCase, Kind::Xfs, Kind::Btrfs}},
        {"hard links", {Kind::Ntfs, Kind::Xfs, Kind::Btrfs}},
        {"bind mount", {Kind::Xfs, Kind::Btrfs}},
    };
    for (const auto &layout : layouts) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", layout.layout, mode.name)
                << QByteArray(layout.layout) << false << Kind::Xfs << mode.move << mode.overwrite;
        for (const Kind kind : layout.volumes) {
            for (const SiftMode &mode : siftModes)
                QTest::addRow("%s, on %s, %s", layout.layout, LoopVolume::name(kind), mode.name)
                    << QByteArray(layout.layout) << true << kind << mode.move << mode.overwrite;
        }
    }
    // Only on a volume that ignores case is "a" the letter folder "A".
    for (const Kind kind : {Kind::Exfat, Kind::Fat32, Kind::NtfsIgnoreCase}) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("letter folder in the other case, %s, %s", LoopVolume::name(kind),
                          mode.name)
                << QByteArray("letter folder in the other case") << true << kind << mode.move
                << mode.overwrite;
    }
}

// The file at the destination is the source itself: deleting or replacing it would
// destroy the only copy.
void TestFolderLayouts::sourceIsItsOwnDestination()
{
    QFETCH(QByteArray, layout);
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    // On a volume that ignores case each spelling of a file there has an inode number of
    // its own.
    LoopVolume *volume = onVolume ? &LoopVolume::shared(kind) : nullptr;
    if (volume && !volume->isMounted())
        QSKIP(qPrintable(volume->skipReason()));
    ByteNamedTempDir dir(volume ? volume->caseTemplate() : QString());
    QVERIFY(dir.isValid());
    const QByteArray destination = dir.filePath("dest");
    makeFolder(destination);
    makeFolder(destination + "/A");
    writeFile(destination + "/A/apple.jpg", "apple, the only copy");
    writeFile(destination + "/A/avocado.jpg", "avocado, the only copy", 0600);

    QByteArray source = destination + "/A";
    std::optional<BindMount> bind;
    if (layout == "hard links") {
        source = dir.filePath("src");
        makeFolder(source);
        for (const char *name : {"apple.jpg", "avocado.jpg"}) {
            const QByteArray from = destination + "/A/" + name;
            QCOMPARE(::link(from.constData(), (source + '/' + name).constData()), 0);
        }
        writeFile(source + "/banana.jpg", "banana");
    } else if (layout == "bind mount") {
        source = dir.filePath("view");
        bind.emplace(destination + "/A", source, false);
        REQUIRE_MOUNTED(*bind);
    } else if (layout == "letter folder in the other case") {
        source = destination + "/a";
    }

    const CheckedRun run = siftAndCheck(source, destination, move, overwrite);
    VERIFY_KEPT(run.problems);
    QCOMPARE(run.record.outcome, SiftOutcome::Completed);
    QVERIFY(run.record.log.contains(QStringLiteral(" Files skipped: 2")));
}

void TestFolderLayouts::nestedFolders_data()
{
    QTest::addColumn<QByteArray>("sourceFolder");
    QTest::addColumn<QByteArray>("destinationFolder");
    addSiftModeColumns(false);
    const struct
    {
        const char *name;
        const char *source;
        const char *destination;
    } layouts[] = {
        {"destination inside source", "root", "root/out"},
        {"destination is a would-be letter folder of source", "root", "root/A"},
        {"source inside destination", "root/in", "root"},
        {"source equal to destination", "root", "root"},
        {"the same folder spelt differently", "root", "root/./../root/"},
    };
    for (const auto &layout : layouts) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", layout.name, mode.name)
                << QByteArray(layout.source) << QByteArray(layout.destination) << mode.move
                << mode.overwrite;
    }
}

// Whatever lies inside what, each file is taken once from the list and nothing placed
// is taken again.
void TestFolderLayouts::nestedFolders()
{
    QFETCH(QByteArray, sourceFolder);
    QFETCH(QByteArray, destinationFolder);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    makeFolder(dir.filePath("root"));
    makeFolder(dir.filePath("root/in"));
    const QByteArray source = dir.filePath(sourceFolder);
    const QByteArray destination = dir.filePath(destinationFolder);
    ::mkdir(destination.constData(), 0755);
    for (const char *name : {"apple.jpg", "Avocado.jpg", "in.txt", "out.txt", ".hidden", "root"})
        writeFile(source + '/' + name, QByteArray("bytes of ") + name);
    // Already sorted there once, under the same name.
    ::mkdir((destination + "/A").constData(), 0755);
    writeFile(destination + "/A/apple.jpg", "an older apple");

    const CheckedRun run = siftAndCheck(source, destination, move, overwrite, {dir.path()});
    VERIFY_KEPT(run.problems);
    QCOMPARE(run.record.outcome, SiftOutcome::Completed);
}

void TestFolderLayouts::obstacles_data()
{
    QTest::addColumn<QByteArray>("obstacle");
    QTest::addColumn<int>("errorNumber"); // 0: the run completes
    QTest::addColumn<bool>("onVolume");   // source and destination on it, else on the disk
    QTest::addColumn<LoopVolume::Kind>("kind");
    addSiftModeColumns(false);
    using Kind = LoopVolume::Kind;
    const QList<Kind> allVolumes{Kind::Exfat, Kind::Ntfs, Kind::NtfsIgnoreCase, Kind::Xfs,
                                 Kind::Btrfs};
    const QList<Kind> linkVolumes{Kind::Ntfs, Kind::Xfs, Kind::Btrfs};
    const QList<Kind> ownerVolumes{Kind::Xfs, Kind::Btrfs};
    const struct
    {
        const char *name;
        int number;
        QList<Kind> volumes = {};
    } obstacles[] = {
        {"a file where the letter folder goes", 58, allVolumes},
        {"a dangling link where the letter folder goes", 58, linkVolumes},
        {"a link to a file where the letter folder goes", 58, linkVolumes},
        {"a folder where the file goes", 58, allVolumes},
        {"a link to a folder as the letter folder", 0, linkVolumes},
        {"a link loop where the letter folder goes", 75, linkVolumes},
        // In a shared sticky, world-writable destination (as /tmp) another user's link
        // would send root's files wherever that user likes.
        {"another user's link to a folder as the letter folder, in a shared folder", 70,
         ownerVolumes},
        {"root's link to a folder as the letter folder, in a shared folder", 0},
        {"another user's folder as the letter folder, in a shared folder", 0},
        {"another user's folder swapped for their link after the run looked, in a shared folder",
         70, ownerVolumes},
        // Flipped between a folder and a link, the name stands for nothing in between: a
        // placement that then falls back on the path follows the link that comes next.
        {"another user's folder gone as the run opens it, their link there as it places, in a "
         "shared folder",
         76, ownerVolumes},
        // A copy reads what a link leads to, and hands it to whoever may read the copy.
        {"another user's link to root's private file in a shared source", 70, ownerVolumes},
        // The volume's own rule, not a missing file: the same number as a name too long.
        {"a name the volume refuses, exFAT", 75},
        {"a target path near PATH_MAX, across devices", 0},
        // A card pulled mid-run leaves our temporary files: the next run leaves them too.
        {"an unfinished copy and a replaced file's earlier version among the files", 0},
    };
    for (const auto &obstacle : obstacles) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", obstacle.name, mode.name)
                << QByteArray(obstacle.name) << obstacle.number << false << Kind::Xfs << mode.move
                << mode.overwrite;
        for (const Kind kind : obstacle.volumes) {
            for (const SiftMode &mode : siftModes)
                QTest::addRow("%s, on %s, %s", obstacle.name, LoopVolume::name(kind), mode.name)
                    << QByteArray(obstacle.name) << obstacle.number << true << kind << mode.move
                    << mode.overwrite;
        }
    }
}

// The run stops at the file it cannot place, with a numbered message, and nothing
// before or after it is lost; a letter folder that is a link to a folder is used.
void TestFolderLayouts::obstacles()
{
    QFETCH(QByteArray, obstacle);
    QFETCH(int, errorNumber);
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    LoopVolume *volume = onVolume ? &LoopVolume::shared(kind) : nullptr;
    if (obstacle == "a name the volume refuses, exFAT")
        volume = &LoopVolume::shared(LoopVolume::Kind::Exfat);
    if (volume && !volume->isMounted())
        QSKIP(qPrintable(volume->skipReason()));
    ByteNamedTempDir dir(onVolume ? volume->caseTemplate() : QString());
    QVERIFY(dir.isValid());
    const QByteArray source = dir.filePath("src");
    QByteArray destination = dir.filePath("dest");
    const QByteArray elsewhere = dir.filePath("elsewhere");
    makeFolder(source);
    makeFolder(elsewhere);
    std::optional<TmpfsMount> otherDevice;
    std::optional<ByteNamedTempDir> volumeDir;
    if (obstacle == "a name the volume refuses, exFAT") {
        volumeDir.emplace(volume->caseTemplate());
        QVERIFY(volumeDir->isValid());
        destination = volumeDir->filePath("dest");
        writeFile(source + "/a:b.jpg", "a name exFAT cannot hold");
    } else if (obstacle == "a target path near PATH_MAX, across devices") {
        otherDevice.emplace(dir.filePath("other device"));
        REQUIRE_MOUNTED(*otherDevice);
        // Room for "/A/avocado.jpg" and no more: a temporary name beside it would not fit.
        destination = otherDevice->path();
        const qsizetype wanted = PATH_MAX - 18;
        while (destination.size() < wanted - 1) {
            destination +=
                '/' + QByteArray(qMin<qsizetype>(200, wanted - 1 - destination.size()), 'd');
            makeFolder(destination);
        }
    }
    ::mkdir(destination.constData(), 0755);
    for (const char *name : {"1.txt", "apple.jpg", "avocado.jpg", "zebra.jpg"})
        writeFile(source + '/' + name, QByteArray("bytes of ") + name);
    writeFile(elsewhere + "/victim", "must stay");
    const QByteArray letterFolder = destination + "/A";
    if (obstacle == "a file where the letter folder goes") {
        writeFile(letterFolder, "a file named A");
    } else if (obstacle == "a dangling link where the letter folder goes") {
        QCOMPARE(::symlink("nowhere", letterFolder.constData()), 0);
    } else if (obstacle == "a link to a file where the letter folder goes") {
        QCOMPARE(::symlink((elsewhere + "/victim").constData(), letterFolder.constData()), 0);
    } else if (obstacle == "a folder where the file goes") {
        makeFolder(letterFolder);
        makeFolder(letterFolder + "/apple.jpg");
        writeFile(letterFolder + "/apple.jpg/inside", "kept");
    } else if (obstacle == "a link to a folder as the letter folder") {
        QCOMPARE(::symlink(elsewhere.constData(), letterFolder.constData()), 0);
    } else if (obstacle == "a link loop where the letter folder goes") {
        QCOMPARE(::symlink("A", letterFolder.constData()), 0);
    } else if (obstacle.endsWith("in a shared source")) {
        QCOMPARE(::chmod(source.constData(), 01777), 0);
        writeFile(elsewhere + "/private", "root's own secret", 0600);
        const QByteArray link = source + "/banana.jpg";
        QCOMPARE(::symlink((elsewhere + "/private").constData(), link.constData()), 0);
        if (::lchown(link.constData(), 1000, 1000) != 0)
            QSKIP("needs root to give the link to another user");
    } else if (obstacle.endsWith("in a shared folder")) {
        QCOMPARE(::chmod(destination.constData(), 01777), 0);
        if (obstacle.contains("user's folder")) {
            makeFolder(letterFolder);
        } else {
            QCOMPARE(::symlink(elsewhere.constData(), letterFolder.constData()), 0);
        }
        if (obstacle.startsWith("another user's") &&
            ::lchown(letterFolder.constData(), 1000, 1000) != 0)
            QSKIP("needs root to give the folder to another user");
    }

    const QByteArrayList ownTemporaries{".ordwick-Ab3xY9.part", ".ordwick-k2LmN0.old"};
    if (obstacle.startsWith("an unfinished copy")) {
        for (const QByteArray &name : ownTemporaries)
            writeFile(source + '/' + name, "kept where it is: " + name);
    }

    const SiftRequest request = listedRequest(source, destination, move, overwrite);
    SiftInvariant invariant(request, {elsewhere});
    PosixFileSystem plain;
    const bool linksLate = obstacle.contains("their link there as it places");
    SwappingFileSystem swapping([&invariant](const QByteArray &path) { invariant.appeared(path); },
                                letterFolder, elsewhere, linksLate);
    const bool swaps = obstacle.contains("swapped") || linksLate;
    const RunRecord record = runSift(swaps ? swapping : plain, request);
    swapping.finishFlip();
    VERIFY_KEPT(invariant.afterRun(record));
    // Nothing reaches a folder through a link that must not be followed.
    if (errorNumber != 0)
        QVERIFY(!QFile::exists(QString::fromUtf8(elsewhere + "/apple.jpg")));
    // A move takes a link as a link, never followed.
    if (obstacle.endsWith("in a shared source") && move)
        errorNumber = 0;
    if (errorNumber == 0) {
        QCOMPARE(record.outcome, SiftOutcome::Completed);
        if (obstacle.contains("link") && !obstacle.endsWith("in a shared source"))
            QVERIFY(QFile::exists(QString::fromUtf8(elsewhere + "/apple.jpg")));
        if (obstacle.startsWith("an unfinished copy")) {
            QCOMPARE(request.names.size(), 4);
            for (const QByteArray &name : ownTemporaries)
                QCOMPARE(readFile(source + '/' + name), "kept where it is: " + name);
        }
    } else {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
        QVERIFY2(record.messages.value(0).startsWith(QStringLiteral("Error %1.").arg(errorNumber)),
                 qPrintable(record.messages.value(0)));
    }
}

QTEST_GUILESS_MAIN(TestFolderLayouts)
#include "tst_folderlayouts.moc"
