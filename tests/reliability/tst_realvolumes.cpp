// Real volumes of the kinds people sift to and from: camera cards and sticks (exFAT,
// FAT32, through FUSE), NTFS keeping and ignoring case, XFS and btrfs, each made in a
// loop image. Every run is checked by the shared invariant, within each volume and
// from the build disk to each and back.
#include "ByteNamedTempDir.h"
#include "LoopVolume.h"
#include "ReliabilityRun.h"

#include "platform/fs/CaseFold.h"
#include "platform/fs/PosixFileSystem.h"

#include <QFile>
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
    void foldsByTheVolumesOwnTable_data();
    void foldsByTheVolumesOwnTable();
    void choicesWhereCaseIsIgnored_data();
    void choicesWhereCaseIsIgnored();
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
std::set<char32_t> casedCodePoints(const CaseFolding &folding)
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
             {folding.fold(c), foldCase(c), QChar::toUpper(c), QChar::toLower(c)}) {
            if (image != c && image <= 0xFFFF && nameable(image)) {
                cased.insert(c);
                cased.insert(image);
            }
        }
    }
    return cased;
}

quint16 wordAt(const QByteArray &bytes, qsizetype at)
{
    return quint16(static_cast<unsigned char>(bytes[at]) |
                   (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void setWordAt(QByteArray &bytes, qsizetype at, quint16 word)
{
    bytes[at] = char(word & 0xFF);
    bytes[at + 1] = char(word >> 8);
}

QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// Makes the up-case table in a new image map code unit from to upper, as a volume made
// elsewhere may: NTFS's plain $UpCase found by its bytes; exFAT's compressed one found by
// its start (code units up to '`' as they are, then 'A' for 'a'), where from must stand
// on its own (not in a run left as it is), its checksum in the root folder's entry for it
// set anew.
bool changeUpcaseTable(const QByteArray &path, LoopVolume::Kind kind, char16_t from, char16_t upper)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray image = file.readAll();
    if (kind == LoopVolume::Kind::NtfsIgnoreCase) {
        const CaseFolding standard = CaseFolding::ntfsDefault();
        QByteArray table;
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            table.append(char(standard.fold(c) & 0xFF));
            table.append(char(standard.fold(c) >> 8));
        }
        const qsizetype at = image.indexOf(table);
        if (at < 0)
            return false;
        setWordAt(image, at + 2 * from, upper);
    } else {
        const qsizetype mapped = image.indexOf(QByteArray("\x5F\0\x60\0\x41\0\x42\0", 8));
        const qsizetype start = mapped - 2 * 0x5F;
        if (mapped < 0 || start < 0 || wordAt(image, start) != 0 || wordAt(image, start + 2) != 1)
            return false;
        const auto checksumOf = [&](qsizetype end) {
            quint32 checksum = 0;
            for (qsizetype i = start; i < end; ++i)
                checksum = ((checksum & 1) ? 0x80000000u : 0) + (checksum >> 1) +
                           static_cast<unsigned char>(image[i]);
            return checksum;
        };
        // The root folder's entry for the table: type 0x82, its checksum, its length.
        qsizetype entry = -1;
        qsizetype end = -1;
        for (qsizetype at = 0; at + 32 <= image.size() && entry < 0; at += 32) {
            if (image.mid(at, 4) != QByteArray("\x82\0\0\0", 4))
                continue;
            const qsizetype length =
                qsizetype(wordAt(image, at + 24)) | (qsizetype(wordAt(image, at + 26)) << 16);
            if (length > 0 && start + length <= image.size() &&
                littleEndian(checksumOf(start + length)) == image.mid(at + 4, 4)) {
                entry = at;
                end = start + length;
            }
        }
        qsizetype patched = -1;
        for (qsizetype at = start, next = 0; at + 1 < end; at += 2) {
            if (wordAt(image, at) == 0xFFFF) {
                at += 2;
                next += wordAt(image, at);
            } else if (next++ == from) {
                patched = at;
            }
        }
        if (patched < 0)
            return false;
        setWordAt(image, patched, upper);
        image.replace(entry + 4, 4, littleEndian(checksumOf(end)));
    }
    return file.seek(0) && file.write(image) == image.size();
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
    QTest::newRow("exFAT") << LoopVolume::Kind::Exfat << CaseFolding::exfatDefault();
    QTest::newRow("NTFS ignoring case")
        << LoopVolume::Kind::NtfsIgnoreCase << CaseFolding::ntfsDefault();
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

void TestRealVolumes::foldsByTheVolumesOwnTable_data()
{
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<uint>("from");
    QTest::addColumn<uint>("upper");
    addSiftModeColumns(false);
    // A mapping that neither the default tables nor Unicode have: the division sign as the
    // small letter of the multiplication sign.
    for (const SiftMode &mode : siftModes) {
        QTest::addRow("exFAT, %s", mode.name)
            << LoopVolume::Kind::Exfat << 0xF7u << 0xD7u << mode.move << mode.overwrite;
        QTest::addRow("NTFS ignoring case, %s", mode.name)
            << LoopVolume::Kind::NtfsIgnoreCase << 0xF7u << 0xD7u << mode.move << mode.overwrite;
    }
}

// A volume whose table is not the default one: the run folds by the table the volume
// carries (read from its device), so the second spelling is its own work and kept.
void TestRealVolumes::foldsByTheVolumesOwnTable()
{
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(uint, from);
    QFETCH(uint, upper);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    bool changed = false;
    LoopVolume onVolume(kind, [&](const QByteArray &image) {
        return changed = changeUpcaseTable(image, kind, char16_t(from), char16_t(upper));
    });
    if (!onVolume.isMounted() && !changed && onVolume.skipReason().startsWith("cannot change"))
        QFAIL("the new image holds no default up-case table");
    if (!onVolume.isMounted())
        QSKIP(qPrintable(onVolume.skipReason()));
    ByteNamedTempDir diskDir;
    ByteNamedTempDir volumeDir(onVolume.caseTemplate());
    QVERIFY(diskDir.isValid() && volumeDir.isValid());
    // The volume itself joins the two spellings, which the default table keeps apart.
    const QByteArray lower = "a" + utf8(from) + ".txt";
    const QByteArray capital = "a" + utf8(upper) + ".txt";
    writeFile(volumeDir.path() + '/' + lower, "one spelling");
    QVERIFY(::open((volumeDir.path() + '/' + capital).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) < 0 &&
            errno == EEXIST);
    const CaseFolding folding = PosixFileSystem().caseFolding(volumeDir.path());
    QCOMPARE(caseFolded(lower, folding), caseFolded(capital, folding));
    const CaseFolding standard =
        kind == LoopVolume::Kind::Exfat ? CaseFolding::exfatDefault() : CaseFolding::ntfsDefault();
    QVERIFY(caseFolded(lower, standard) != caseFolded(capital, standard));
    QVERIFY(caseFolded(lower) != caseFolded(capital));

    const QByteArray source = makeFolderIn(diskDir.path(), "src");
    const QByteArray destination = makeFolderIn(volumeDir.path(), "dest");
    writeFile(source + '/' + lower, "the small one", 0644, 1'200'000'000);
    writeFile(source + '/' + capital, "the capital one", 0644, 1'200'000'000);
    const CheckedRun run = siftAndCheck(source, destination, move, overwrite);
    VERIFY_KEPT(run.problems);
    QCOMPARE(run.record.outcome, SiftOutcome::Completed);
}

void TestRealVolumes::choicesWhereCaseIsIgnored_data()
{
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("identical");
    const struct
    {
        const char *name;
        bool overwrite;
        bool rename;
        bool identical;
    } choices[] = {
        {"overwrite", true, false, false},
        {"keep both", false, true, false},
        {"identical", false, false, true},
        {"keep both, identical", false, true, true},
    };
    for (const LoopVolume::Kind kind :
         {LoopVolume::Kind::Exfat, LoopVolume::Kind::NtfsIgnoreCase}) {
        for (const bool move : {true, false}) {
            for (const auto &choice : choices)
                QTest::addRow("%s, %s, %s", LoopVolume::name(kind), move ? "move" : "copy",
                              choice.name)
                    << kind << move << choice.overwrite << choice.rename << choice.identical;
        }
    }
}

// Names that clash only ignoring case, from the disk (which holds each spelling) onto a
// volume that finds them as one: a numbered name is taken where its folded name is free,
// the file of another spelling that this run placed counts as holding the name, and the
// preview, asked first, changes nothing and foresees every line.
void TestRealVolumes::choicesWhereCaseIsIgnored()
{
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(bool, rename);
    QFETCH(bool, identical);
    LoopVolume &onVolume = LoopVolume::shared(kind);
    if (!onVolume.isMounted())
        QSKIP(qPrintable(onVolume.skipReason()));
    ByteNamedTempDir diskDir;
    ByteNamedTempDir volumeDir(onVolume.caseTemplate());
    QVERIFY(diskDir.isValid() && volumeDir.isValid());
    const QByteArray source = makeFolderIn(diskDir.path(), "src");
    const QByteArray destination = makeFolderIn(volumeDir.path(), "dest");
    writeFile(source + "/Apple.txt", "the first apple", 0644, 1'200'000'000);
    writeFile(source + "/apple.txt", "the second apple", 0644, 1'200'000'000);
    writeFile(source + "/berry.txt", "the same berry", 0644, 1'200'000'000);
    writeFile(source + "/Cherry.txt", "one cherry", 0644, 1'200'000'000);
    writeFile(source + "/cherry.txt", "one cherry", 0644, 1'200'000'000);
    makeFolderIn(destination, "A");
    writeFile(destination + "/A/APPLE.TXT", "an older apple", 0644, 1'100'000'000);
    makeFolderIn(destination, "B");
    writeFile(destination + "/B/BERRY.TXT", "the same berry", 0644, 1'100'000'000);

    SiftRequest request = listedRequest(source, destination, move, overwrite);
    request.renameOnConflict = rename;
    request.skipIdentical = identical;
    request.removeIdentical = identical;
    const auto shown = [&] {
        QByteArrayList entries;
        for (const auto &[path, entry] : snapshotTree({diskDir.path(), volumeDir.path()}))
            entries << path + ' ' + QByteArray::number(qulonglong(entry.inode)) + ' ' +
                           entry.content;
        return entries;
    };
    const QByteArrayList before = shown();
    request.dryRun = true;
    PosixFileSystem fileSystem;
    const RunRecord preview = runSift(fileSystem, request);
    QCOMPARE(preview.outcome, SiftOutcome::Completed);
    QCOMPARE(shown(), before);

    request.dryRun = false;
    const CheckedRun run = siftAndCheck(request);
    VERIFY_KEPT(run.problems);
    QCOMPARE(run.record.outcome, SiftOutcome::Completed);
    QCOMPARE(run.record.log.split(QStringLiteral("\r\n")),
             preview.log.split(QStringLiteral("\r\n")));
    if (rename) {
        QVERIFY(run.record.log.contains(QStringLiteral("/A/Apple (1).txt (renamed)")));
        QVERIFY(run.record.log.contains(QStringLiteral("/A/apple (2).txt (renamed)")));
        QCOMPARE(readFile(destination + "/A/APPLE.TXT"), QByteArray("an older apple"));
    }
    if (identical) {
        QVERIFY(run.record.log.contains(QStringLiteral("/berry.txt exists => ")));
        QVERIFY(run.record.log.contains(QStringLiteral("(identical, source deleted)")) == move);
    }
}

QTEST_GUILESS_MAIN(TestRealVolumes)
#include "tst_realvolumes.moc"
