// Real volumes of the kinds people sift to and from: camera cards and sticks (exFAT,
// FAT32, through FUSE), NTFS keeping and ignoring case, XFS and btrfs, each made in a
// loop image. Every run is checked by the shared invariant, within each volume and
// from the build disk to each and back.
#include "ByteNamedTempDir.h"
#include "LoopVolume.h"
#include "ReliabilityRun.h"

#include "platform/fs/CaseFold.h"
#include "platform/fs/PosixFileSystem.h"

#include <QSet>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

class TestRealVolumes : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { LoopVolume::releaseShared(); }
    void siftsOnVolume_data();
    void siftsOnVolume();
    void foldsCaseAsTheVolume_data();
    void foldsCaseAsTheVolume();
    void keepsApartWhatTheVolumeKeepsApart_data();
    void keepsApartWhatTheVolumeKeepsApart();
};

namespace {

QByteArray makeFolderIn(const QByteArray &parent, const QByteArray &name)
{
    const QByteArray path = parent + '/' + name;
    ::mkdir(path.constData(), 0755);
    return path;
}

QByteArray utf8(char32_t c)
{
    std::string text;
    appendUtf8(text, c);
    return QByteArray::fromStdString(text);
}

// The code points of the basic plane that a name may hold on every volume here, and that
// have a case to someone: the volume's table, or Unicode's mappings (what either maps, and
// what it maps to).
std::set<char32_t> casedCodePoints(CaseFolding folding)
{
    const auto nameable = [](char32_t c) {
        // exFAT takes none of the characters Windows forbids.
        return c >= 0x20 && c <= 0xFFFD && (c < 0xD800 || c > 0xDFFF) &&
               (c >= 0x80 || !QByteArrayView("\"*/:<>?\\|").contains(char(c)));
    };
    std::set<char32_t> cased;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (!nameable(c))
            continue;
        for (const char32_t image :
             {foldCase(c, folding), foldCase(c), QChar::toUpper(c), QChar::toLower(c)}) {
            if (image != c && image <= 0xFFFF && nameable(image)) {
                cased.insert(c);
                cased.insert(image);
            }
        }
    }
    return cased;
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

void TestRealVolumes::foldsCaseAsTheVolume_data()
{
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<CaseFolding>("folding");
    QTest::newRow("exFAT") << LoopVolume::Kind::Exfat << CaseFolding::ExfatUpcase;
    QTest::newRow("NTFS ignoring case")
        << LoopVolume::Kind::NtfsIgnoreCase << CaseFolding::NtfsUpcase;
}

// The folding the run uses for a volume is the one the volume has: every cased code point
// of the basic plane is made as a name in one folder, each one taken exactly when one made
// before folds alike.
void TestRealVolumes::foldsCaseAsTheVolume()
{
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(CaseFolding, folding);
    LoopVolume &onVolume = LoopVolume::shared(kind);
    if (!onVolume.isMounted())
        QSKIP(qPrintable(onVolume.skipReason()));
    ByteNamedTempDir volumeDir(onVolume.caseTemplate());
    QVERIFY(volumeDir.isValid());
    PosixFileSystem fileSystem;
    QCOMPARE(fileSystem.caseFolding(volumeDir.path()), folding);

    QSet<QByteArray> made;
    QStringList problems;
    const std::set<char32_t> cased = casedCodePoints(folding);
    for (const char32_t c : cased) {
        const QByteArray name = "x" + utf8(c);
        const bool foldsLikeOneMade = made.contains(caseFolded(name, folding));
        const int fd = ::open((volumeDir.path() + '/' + name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        if (fd < 0 && error != EEXIST)
            problems << QStringLiteral("U+%1 cannot be made: %2")
                            .arg(uint(c), 4, 16, QLatin1Char('0'))
                            .arg(QString::fromLocal8Bit(strerror(error)));
        else if ((fd < 0) != foldsLikeOneMade)
            problems << QStringLiteral("U+%1 is %2 by the volume, %3 by the folding")
                            .arg(uint(c), 4, 16, QLatin1Char('0'))
                            .arg(fd < 0 ? QStringLiteral("joined") : QStringLiteral("kept apart"),
                                 foldsLikeOneMade ? QStringLiteral("joined")
                                                  : QStringLiteral("kept apart"));
        made.insert(caseFolded(name, folding));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 40).join(QLatin1Char('\n'))));
    QVERIFY(cased.size() > 1000);
}

void TestRealVolumes::keepsApartWhatTheVolumeKeepsApart_data()
{
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<QByteArray>("direction");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    addSiftModeColumns(false);
    // Sifted in this order; the second name's file stands in the destination already.
    const struct
    {
        const char *tag;
        QByteArray first;
        QByteArray second;
    } pairs[] = {
        {"micro sign, then mu", "a\xC2\xB5.txt", "a\xCE\xBC.txt"},
        {"k, then the Kelvin sign", "ak.txt", "a\xE2\x84\xAA.txt"},
        {"dz digraph, title case then small", "a\xC7\x85.txt", "a\xC7\x86.txt"},
        {"Georgian, small then Mtavruli", "a\xE1\x83\x90.txt", "a\xE1\xB2\x90.txt"},
        {"final sigma, then sigma", "a\xCF\x82.txt", "a\xCF\x83.txt"},
    };
    for (const LoopVolume::Kind kind :
         {LoopVolume::Kind::Exfat, LoopVolume::Kind::NtfsIgnoreCase}) {
        for (const char *direction : {"within", "from the disk"}) {
            for (const auto &pair : pairs) {
                // One exFAT folder cannot hold both sigmas: they come from the disk.
                if (pair.first == pairs[4].first && kind == LoopVolume::Kind::Exfat &&
                    QByteArrayView(direction) == "within")
                    continue;
                for (const SiftMode &mode : siftModes)
                    QTest::addRow("%s, %s, %s, %s", LoopVolume::name(kind), direction, pair.tag,
                                  mode.name)
                        << kind << QByteArray(direction) << pair.first << pair.second << mode.move
                        << mode.overwrite;
            }
        }
    }
}

// Two names Unicode folds alike but the volume keeps apart: the second one's older file
// is not this run's own work, and overwrite replaces it (names the volume does join, as
// exFAT joins the sigmas, are the run's own work there and skipped).
void TestRealVolumes::keepsApartWhatTheVolumeKeepsApart()
{
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(QByteArray, direction);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    LoopVolume &onVolume = LoopVolume::shared(kind);
    if (!onVolume.isMounted())
        QSKIP(qPrintable(onVolume.skipReason()));
    ByteNamedTempDir diskDir;
    ByteNamedTempDir volumeDir(onVolume.caseTemplate());
    QVERIFY(diskDir.isValid() && volumeDir.isValid());
    const QByteArray source =
        makeFolderIn(direction == "within" ? volumeDir.path() : diskDir.path(), "src");
    const QByteArray destination = makeFolderIn(volumeDir.path(), "dest");
    writeFile(source + '/' + first, "the first name's bytes", 0644, 1'200'000'000);
    writeFile(source + '/' + second, "the second name's bytes", 0644, 1'200'000'000);
    writeFile(makeFolderIn(destination, "A") + '/' + second, "an older file", 0644, 900'000'000);

    const CheckedRun run = siftAndCheck(source, destination, move, overwrite);
    VERIFY_KEPT(run.problems);
    QCOMPARE(run.record.outcome, SiftOutcome::Completed);
}

QTEST_GUILESS_MAIN(TestRealVolumes)
#include "tst_realvolumes.moc"
