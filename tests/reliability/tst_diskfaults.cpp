// Real means of failure: a destination that fills up, read-only mounts on either side,
// and moves from one device to another.
#include "BindMount.h"
#include "ByteNamedTempDir.h"
#include "DestinationFolder.h"
#include "LoopVolume.h"
#include "ReliabilityRun.h"
#include "TmpfsMount.h"

#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <optional>

class TestDiskFaults : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase() { LoopVolume::releaseShared(); }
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

private:
    void appendOnlyDestination();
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

// Takes the room of a volume with one file at path until about leave bytes are free,
// and gives it back when it goes. Where the volume cannot reserve room at once (FUSE
// volumes), it is written.
class Filler
{
public:
    Filler(const QByteArray &path, qint64 leave) : m_path(path)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        const QByteArray chunk(1 << 20, '\0');
        qint64 offset = 0;
        for (qint64 room = freeRoom(); room > leave; room = freeRoom()) {
            const qint64 length = qMin<qint64>(room - leave, 256 << 20);
            if (::fallocate(fd, 0, offset, length) == 0) {
                offset += length;
                continue;
            }
            const ssize_t written =
                ::write(fd, chunk.constData(), qMin<qint64>(length, chunk.size()));
            if (written <= 0)
                break;
            offset += written;
        }
        ::fsync(fd);
        ::close(fd);
        m_filled = freeRoom() <= leave;
    }
    ~Filler() { ::unlink(m_path.constData()); }
    Filler(const Filler &) = delete;
    Filler &operator=(const Filler &) = delete;

    bool filled() const { return m_filled; }

private:
    qint64 freeRoom() const
    {
        struct statvfs volume;
        if (::statvfs(m_path.constData(), &volume) != 0)
            return 0;
        return qint64(volume.f_bavail) * qint64(volume.f_frsize);
    }

    QByteArray m_path;
    bool m_filled = false;
};

// Sets the append-only flag (chattr +a) of a folder for as long as it lives, so that the
// folder and what was put into it can go again afterwards.
class AppendOnly
{
public:
    explicit AppendOnly(const QByteArray &folder) : m_folder(folder) { m_set = setFlag(true); }
    ~AppendOnly()
    {
        if (m_set)
            setFlag(false);
    }
    AppendOnly(const AppendOnly &) = delete;
    AppendOnly &operator=(const AppendOnly &) = delete;

    bool isSet() const { return m_set; }

private:
    bool setFlag(bool on)
    {
        const int fd = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    QByteArray m_folder;
    bool m_set = false;
};

constexpr qint64 sparseSize = qint64(256) << 20;

// A file of sparseSize bytes with 12 KiB of data: 4 KiB at its start, in its middle and
// at its end, holes between.
void writeSparseFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray data = patterned(4096, 'h');
    for (const qint64 offset : {qint64(0), sparseSize / 2, sparseSize - 4096})
        QCOMPARE(::pwrite(fd, data.constData(), size_t(data.size()), offset), data.size());
    QCOMPARE(::close(fd), 0);
}

} // namespace

void TestDiskFaults::diskFullMidCopy_data()
{
    QTest::addColumn<QByteArray>("limit");
    QTest::addColumn<bool>("onVolume"); // the destination on it, filled up; else a tmpfs
    QTest::addColumn<LoopVolume::Kind>("kind");
    addSiftModeColumns(false);
    for (const char *limit : {"size=1m", "nr_inodes=6"}) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("%s, %s", limit, mode.name)
                << QByteArray(limit) << false << LoopVolume::Kind::Xfs << mode.move
                << mode.overwrite;
    }
    using Kind = LoopVolume::Kind;
    // Filling a FUSE volume means writing it whole: there only the modes where an old
    // file is at stake.
    for (const Kind kind : {Kind::Exfat, Kind::Ntfs, Kind::Xfs, Kind::Btrfs}) {
        const bool written = kind == Kind::Exfat || kind == Kind::Ntfs;
        for (const SiftMode &mode : siftModes) {
            if (!written || mode.overwrite)
                QTest::addRow("%s filled up to 1 MiB, %s", LoopVolume::name(kind), mode.name)
                    << QByteArray("1 MiB left") << true << kind << mode.move << mode.overwrite;
        }
    }
}

// Space or inodes run out in the middle: the file being placed leaves no part behind,
// an old file it was to replace keeps its bytes, and the run stops there.
void TestDiskFaults::diskFullMidCopy()
{
    QFETCH(QByteArray, limit);
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    makeFolder(source);
    std::optional<DestinationFolder> full;
    if (onVolume)
        full.emplace(kind);
    else
        full.emplace(dir.filePath("full"), true, limit.constData());
    REQUIRE_VOLUME(*full);
    const QByteArray &destination = full->path();
    makeFolder(destination + "/B");
    writeFile(destination + "/B/big.bin", "the old big.bin, which must survive");
    writeFile(source + "/apple.txt", "apple");
    writeFile(source + "/big.bin", patterned(3 << 20, 'b'));
    writeFile(source + "/bonus.txt", "bonus");
    writeFile(source + "/cherry.txt", "cherry");
    writeFile(source + "/date.txt", "date");
    writeFile(source + "/elder.txt", "elder");
    std::optional<Filler> filler;
    if (onVolume) {
        filler.emplace(full->volumeFolder()->filePath("filler"), 1 << 20);
        QVERIFY(filler->filled());
    }

    const CheckedRun run = siftAndCheck(source, destination, move, overwrite);
    VERIFY_KEPT(run.problems);
    const RunRecord &record = run.record;
    // btrfs reports its free room only roughly: a 3 MiB file may still find room there.
    const bool roomKnown = !onVolume || kind != LoopVolume::Kind::Btrfs;
    if (!limit.startsWith("nr_inodes") && overwrite && roomKnown) {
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

    const CheckedRun run = siftAndCheck(source, full.path(), move, overwrite);
    VERIFY_KEPT(run.problems);
    const RunRecord &record = run.record;
    if (record.outcome == SiftOutcome::Failed)
        QVERIFY2(messageOf(record).startsWith(QStringLiteral("Error 61.")),
                 qPrintable(messageOf(record)));
}

void TestDiskFaults::readOnlyDestination_data()
{
    QTest::addColumn<bool>("appendOnly"); // letter folders that take only new names
    QTest::addColumn<bool>("onVolume");   // those on the volume, else on a tmpfs
    QTest::addColumn<LoopVolume::Kind>("kind");
    addSiftModeColumns(false);
    for (const SiftMode &mode : siftModes)
        QTest::addRow("%s", mode.name)
            << false << false << LoopVolume::Kind::Xfs << mode.move << mode.overwrite;
    using Kind = LoopVolume::Kind;
    for (const VolumePlace &place : volumePlaces({Kind::Xfs, Kind::Btrfs})) {
        for (const SiftMode &mode : siftModes)
            QTest::addRow("append-only letter folders%s, %s", place.rowName.constData(), mode.name)
                << true << place.onVolume << place.kind << mode.move << mode.overwrite;
    }
}

// Nothing can be written: the first file fails with a numbered message and nothing is
// touched, the clash that would be skipped included.
void TestDiskFaults::readOnlyDestination()
{
    QFETCH(bool, appendOnly);
    if (appendOnly)
        return appendOnlyDestination();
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

    const CheckedRun run = siftAndCheck(source, readOnly.path(), move, overwrite);
    VERIFY_KEPT(run.problems);
    const RunRecord &record = run.record;
    QCOMPARE(record.outcome, SiftOutcome::Failed);
    QVERIFY2(messageOf(record).startsWith(QStringLiteral("Error 70.")),
             qPrintable(messageOf(record)));
}

// Letter folders that take only new names (chattr +a), on another device than the
// source: a name put there stays for good. A placement that would leave one (the
// temporary copy of a move or of a replacing copy) fails with "Error 70." before it
// writes anything; a copy that links an unnamed file into place goes on.
void TestDiskFaults::appendOnlyDestination()
{
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    makeFolder(source);
    std::optional<DestinationFolder> to;
    if (onVolume)
        to.emplace(kind);
    else
        to.emplace(dir.filePath("to"), true);
    REQUIRE_VOLUME(*to);
    const QByteArray &destination = to->path();
    makeFolder(destination + "/A");
    makeFolder(destination + "/B");
    writeFile(destination + "/A/apple.txt", "old apple");
    writeFile(source + "/apple.txt", "apple");
    writeFile(source + "/banana.txt", "banana");
    const AppendOnly appendOnlyA(destination + "/A");
    const AppendOnly appendOnlyB(destination + "/B");
    if (!appendOnlyA.isSet() || !appendOnlyB.isSet())
        QSKIP("this volume has no append-only folders (or this is not root)");

    const CheckedRun run = siftAndCheck(source, destination, move, overwrite);
    VERIFY_KEPT(run.problems);
    const RunRecord &record = run.record;
    if (!move && !overwrite) {
        QCOMPARE(record.outcome, SiftOutcome::Completed);
    } else {
        QCOMPARE(record.outcome, SiftOutcome::Failed);
        QVERIFY2(messageOf(record).startsWith(QStringLiteral("Error 70.")),
                 qPrintable(messageOf(record)));
    }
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
    const DestinationFolder folder(dir.filePath("dest"), otherDevice);
    REQUIRE_MOUNTED(folder);
    const QByteArray &destination = folder.path();
    makeFolder(destination + "/A");
    writeFile(destination + "/A/apple.txt", "old apple");

    const CheckedRun run = siftAndCheck(source.path(), destination, move, overwrite, {files});
    VERIFY_KEPT(run.problems);
    const RunRecord &record = run.record;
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
    QTest::addColumn<bool>("onVolume"); // the destination on it, else another tmpfs
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<bool>("back"); // the source on the volume, the destination a tmpfs
    addSiftModeColumns(false);
    using Kind = LoopVolume::Kind;
    // Another user's files, as root sees them in a shared folder: a copy belongs to
    // the runner and so loses the set-id bits; a move keeps owner, group, extended
    // attributes and ACL, so the owner can still read a private file.
    const struct
    {
        const char *files;
        QList<Kind> volumes;
    } cases[] = {
        {"the runner's own files",
         {Kind::Exfat, Kind::Ntfs, Kind::NtfsIgnoreCase, Kind::Xfs, Kind::Btrfs}},
        // Only these volumes keep owners, modes and attributes at all.
        {"another user's set-id programs", {Kind::Xfs, Kind::Btrfs}},
        {"another user's private file with attributes and an ACL", {Kind::Xfs, Kind::Btrfs}},
        // 256 MiB that hold 12 KiB of data: it fits on the 64 MiB tmpfs only with its
        // holes kept, and the blocks it takes on a volume tell whether they were.
        {"a sparse file", {Kind::Xfs, Kind::Btrfs}},
    };
    for (const auto &files : cases) {
        for (const bool back : {false, true}) {
            for (const VolumePlace &place : volumePlaces(files.volumes, back ? "from" : "onto")) {
                if (back && !place.onVolume)
                    continue;
                for (const SiftMode &mode : siftModes)
                    QTest::addRow("%s%s, %s", files.files, place.rowName.constData(), mode.name)
                        << QByteArray(files.files) << place.onVolume << place.kind << back
                        << mode.move << mode.overwrite;
            }
        }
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

// From a tmpfs to another device every move is a copy: bytes, mode bits (set-id and
// sticky too), times to the nanosecond and links as links must arrive as they left, as
// far as the volume holds them.
void TestDiskFaults::crossDeviceKeepsModeAndTime()
{
    QFETCH(QByteArray, files);
    QFETCH(bool, onVolume);
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, back);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir dir;
    std::optional<TmpfsMount> from;
    std::optional<VolumeFolder> fromVolume;
    QByteArray source;
    if (back) {
        fromVolume.emplace(kind);
        REQUIRE_VOLUME(*fromVolume);
        source = fromVolume->filePath("src");
        makeFolder(source);
    } else {
        from.emplace(dir.filePath("from"));
        REQUIRE_MOUNTED(*from);
        source = from->path();
    }
    std::optional<DestinationFolder> to;
    if (onVolume && !back)
        to.emplace(kind);
    else
        to.emplace(dir.filePath("to"), true);
    REQUIRE_VOLUME(*to);
    const QByteArray &destination = to->path();
    // FAT and exFAT count time from 1980 on and hold no links.
    const bool fatVolume = onVolume && !LoopVolume::holdsLinks(kind);
    makeFolder(destination + "/A");
    writeFile(destination + "/A/apple.txt", "an older apple", 0600);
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
    } else if (files == "a sparse file") {
        writeSparseFile(source + "/sparse.img");
    } else {
        const struct
        {
            const char *name;
            mode_t mode;
            time_t modified;
            long nanoseconds;
        } own[] = {
            {"apple.txt", 0644, 1'000'000'000, 0},
            {"binary.sh", 0755, fatVolume ? 315'619'200 : 1, 0}, // 1980-01-02
            {"cert.pem", 0600, 4'102'444'800, 999'999'999},      // 2100
            {"docs.txt", 0444, 1'234'567'890, 123'456'789},
            {"exec.bin", 04755, 1'500'000'000, 1},
            {"fixed.txt", 01640, 1'600'000'000, 500},
        };
        for (const auto &file : own) {
            const QByteArray path = source + '/' + file.name;
            // exFAT refuses the set-id and sticky bits it cannot hold.
            writeFile(path, patterned(70'000, file.name[0]),
                      back && fatVolume ? file.mode & 0777 : file.mode);
            const timespec times[2] = {{file.modified, file.nanoseconds},
                                       {file.modified, file.nanoseconds}};
            QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        }
        if (!(back && fatVolume))
            QCOMPARE(::symlink("apple.txt", (source + "/link-to-apple").constData()), 0);
    }

    const CheckedRun run = siftAndCheck(source, destination, move, overwrite);
    VERIFY_KEPT(run.problems);
    if (move && files == "the runner's own files" && fatVolume && !back) {
        // The link cannot exist there as a link: the move stops at it, the files before it
        // moved (a copy places what it leads to).
        QCOMPARE(run.record.outcome, SiftOutcome::Failed);
        QVERIFY2(run.record.messages.value(0).startsWith(QStringLiteral("Error ")),
                 qPrintable(run.record.messages.value(0)));
    } else {
        QCOMPARE(run.record.outcome, SiftOutcome::Completed);
    }
    if (files == "a sparse file") {
        // The holes stay holes: the copy takes about the blocks of its data.
        struct stat placed;
        QCOMPARE(::stat((destination + "/S/sparse.img").constData(), &placed), 0);
        QCOMPARE(qint64(placed.st_size), sparseSize);
        QVERIFY2(qint64(placed.st_blocks) * 512 <= 4 << 20,
                 qPrintable(QStringLiteral("%1 bytes taken").arg(qint64(placed.st_blocks) * 512)));
    }
}

QTEST_GUILESS_MAIN(TestDiskFaults)
#include "tst_diskfaults.moc"
