// Real volumes of the kinds people sift to and from: camera cards and sticks (exFAT,
// FAT32, through FUSE), NTFS keeping and ignoring case, XFS and btrfs, each made in a
// loop image. Every run is checked by the shared invariant, within each volume and
// from the build disk to each and back.
#include "ByteNamedTempDir.h"
#include "LoopVolume.h"
#include "ReliabilityRun.h"

#include <QTest>

#include <sys/stat.h>

class TestRealVolumes : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { LoopVolume::releaseShared(); }
    void siftsOnVolume_data();
    void siftsOnVolume();
};

namespace {

QByteArray makeFolderIn(const QByteArray &parent, const QByteArray &name)
{
    const QByteArray path = parent + '/' + name;
    ::mkdir(path.constData(), 0755);
    return path;
}

} // namespace

void TestRealVolumes::siftsOnVolume_data()
{
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<QByteArray>("direction");
    addSiftModeColumns(false);
    for (const LoopVolume::Kind kind : LoopVolume::allKinds()) {
        for (const char *direction : {"within", "from the disk", "to the disk"}) {
            for (const SiftMode &mode : siftModes)
                QTest::addRow("%s, %s, %s", LoopVolume::name(kind), direction, mode.name)
                    << kind << QByteArray(direction) << mode.move << mode.overwrite;
        }
    }
}

// Names that differ only in case, an older file waiting under a name, a letter folder
// standing in the other case, a big file: every file is kept in every mode.
void TestRealVolumes::siftsOnVolume()
{
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(QByteArray, direction);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    // Tried: fusefat sets the time of a renamed file to now, and after a first run its
    // daemon spins and answers nothing more. FAT32 is tried on the layouts that matter
    // to it (the source as a letter folder in the other case) instead.
    if (kind == LoopVolume::Kind::Fat32)
        QSKIP("fusefat keeps no modification time over a rename and hangs after one run");
    LoopVolume &onVolume = LoopVolume::shared(kind);
    if (!onVolume.isMounted())
        QSKIP(qPrintable(onVolume.skipReason()));
    ByteNamedTempDir diskDir;
    ByteNamedTempDir volumeDir(onVolume.caseTemplate());
    QVERIFY(diskDir.isValid() && volumeDir.isValid());
    const QByteArray sourceBase = direction == "from the disk" ? diskDir.path() : volumeDir.path();
    const QByteArray destinationBase =
        direction == "to the disk" ? diskDir.path() : volumeDir.path();
    const QByteArray source = makeFolderIn(sourceBase, "src");
    const QByteArray destination = makeFolderIn(destinationBase, "dest");

    for (const char *name : {"A.jpg", "a.jpg", "apple.jpg", "Banana.txt", "banana.TXT",
                             "cherry.txt", "1.txt", ".hidden", "zebra.jpg"})
        writeFile(source + '/' + name, QByteArray("bytes of ") + name, 0644, 1'200'000'000);
    QByteArray big(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 + (i >> 12));
    writeFile(source + "/big.bin", big, 0640, 1'300'000'000);
    // Sorted there once: a letter folder in lower case and a file under a name.
    makeFolderIn(destination, "c");
    makeFolderIn(destination, "Z");
    writeFile(destination + "/Z/zebra.jpg", "an older zebra");

    const CheckedRun run = siftAndCheck(source, destination, move, overwrite);
    VERIFY_KEPT(run.problems);
    QCOMPARE(run.record.outcome, SiftOutcome::Completed);
}

QTEST_GUILESS_MAIN(TestRealVolumes)
#include "tst_realvolumes.moc"
