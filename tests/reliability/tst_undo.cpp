// A run written to a journal is undone: every file back where it was, the copies and the
// letter folders it made gone, the old files it kept put back, on one volume and across
// two. Where the disk changed since (a file changed, an old place retaken, a journal
// edited, a volume full or read-only) undo refuses that file, says so and deletes
// nothing of the user's; run again, it finishes what it could not.
#include "ByteNamedTempDir.h"
#include "FaultFsMount.h"
#include "ReliabilityRun.h"
#include "TmpfsMount.h"
#include "VolumeFolder.h"

#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/UniqueFd.h"
#include "sift/Undo.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <optional>

namespace {

// Names of every kind the journal must keep byte for byte.
const QByteArray sourceNames[] = {
    "apple.txt", "Avocado", "\xff\xfe raw",  "b c%d",
    "new\nline", ".hidden", "\xc3\x9f-file", "zebra",
};

void makeTree(const QByteArray &source, const QByteArray &destination)
{
    int i = 0;
    for (const QByteArray &name : sourceNames)
        writeFile(source + '/' + name, "new " + name, 0644, 1'000'000'000 + ++i);
    // A link: a move takes the link itself, a copy its file's bytes.
    QVERIFY(::symlink("zebra", (source + "/link to zebra").constData()) == 0);
    // An old file at a name the run meets, a user's backup of it, and a file of the
    // user's in a letter folder that stands already.
    makeFolder(destination + "/A");
    writeFile(destination + "/A/apple.txt", "old apple", 0600, 900'000'000);
    writeFile(destination + "/A/apple.txt.~1~", "older apple", 0600, 800'000'000);
    writeFile(destination + "/A/mine", "the user's");
}

struct Undone
{
    UndoResult result;
    QStringList lines;
};

Undone undo(const QByteArray &journal)
{
    PosixFileSystem fileSystem;
    Undone undone;
    Undo undo(fileSystem, [&](const QString &line) { undone.lines << line; });
    undone.result = undo.run(journal);
    return undone;
}

QByteArray journaled(SiftRequest &request, const QByteArray &folder, bool backup)
{
    request.journalPath = folder + "/journal";
    request.backup = backup;
    return request.journalPath;
}

// What a case does to the disk (or the journal) between the run and its undo.
enum class Fault
{
    MovedFileChanged,
    CopyChanged,
    CopyRewrittenTimeKept,
    SourceRetaken,
    SourceChanged,
    OverwrittenNameRetaken,
    BackupChanged,
    JournalNamesUsersFile,
    JournalNamesUsersFolder,
    JournalGarbled,
    JournalLineDeleted,
    JournalStillWritten,
    LetterFolderNotEmpty,
    UndoneTwice,
    SourceFull,
    SourceReadOnly,
};

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(LoopVolume::Kind)

class TestUndo : public QObject
{
    Q_OBJECT
private slots:
    void undoPutsEverythingBack_data();
    void undoPutsEverythingBack();
    void undoKeepsTheUsersFiles_data();
    void undoKeepsTheUsersFiles();
    void journalThatFillsUp_data();
    void journalThatFillsUp();
    void undoMeetsInjectedFaults_data();
    void undoMeetsInjectedFaults();
    void undoOnRealVolumes_data();
    void undoOnRealVolumes();
    void commandLineJournalsAndUndoes();
    void cleanupTestCase() { LoopVolume::releaseShared(); }
};

void TestUndo::undoPutsEverythingBack_data()
{
    addSiftModeColumns(false);
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("acrossVolumes");
    QTest::addColumn<bool>("keepBoth");
    for (const SiftMode &mode : siftModes)
        for (const bool backup : {false, true})
            for (const bool across : {false, true})
                QTest::addRow("%s%s%s", mode.name, backup ? ", backup" : "",
                              across ? ", across volumes" : "")
                    << mode.move << mode.overwrite << backup << across << false;
    // A file kept beside the old one under a numbered name goes back under its own.
    for (const SiftMode &mode : siftModes)
        for (const bool across : {false, true})
            if (!mode.overwrite)
                QTest::addRow("%s, keep both%s", mode.name, across ? ", across volumes" : "")
                    << mode.move << false << false << across << true;
}

void TestUndo::undoPutsEverythingBack()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(bool, backup);
    QFETCH(bool, acrossVolumes);
    QFETCH(bool, keepBoth);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    makeFolder(source);
    std::optional<TmpfsMount> volume;
    if (acrossVolumes) {
        volume.emplace(dir.filePath("dest"));
        REQUIRE_MOUNTED(*volume);
    } else {
        makeFolder(dir.filePath("dest"));
    }
    const QByteArray destination = dir.filePath("dest");
    makeTree(source, destination);
    SiftRequest request = listedRequest(source, destination, move, overwrite);
    request.renameOnConflict = keepBoth;
    const QByteArray journal = journaled(request, dir.path(), backup);
    const SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(record.outcome, SiftOutcome::Completed);
    if (keepBoth)
        QCOMPARE(readFile(destination + "/A/apple (1).txt"), QByteArray("new apple.txt"));
    // The journal changes nothing of what the run does; a backup is one more name.
    if (!backup || !overwrite)
        VERIFY_KEPT(invariant.afterRun(record));
    if (backup && overwrite)
        QCOMPARE(readFile(destination + "/A/apple.txt.~2~"), QByteArray("old apple"));

    const Undone first = undo(journal);
    QVERIFY2(!first.result.failure, qPrintable(first.result.failure->message()));
    // Without a backup the old file an overwrite replaced is gone: undo says so.
    const bool lost = overwrite && !backup;
    QCOMPARE(first.result.refused, lost ? 1 : 0);
    QSet<QByteArray> leftAlone;
    if (lost)
        leftAlone << destination + "/A/apple.txt";
    QList<QByteArray> leftovers;
    VERIFY_KEPT(invariant.afterUndo(leftAlone, &leftovers));
    QVERIFY2(leftovers.isEmpty(), leftovers.join(' ').constData());
    QVERIFY(first.result.undone >= int(std::size(sourceNames)));
    // One line each, whatever the names hold.
    QVERIFY(std::none_of(first.lines.cbegin(), first.lines.cend(),
                         [](const QString &line) { return line.contains(u'\n'); }));
    QVERIFY2(first.lines.join(u'\n').contains(QStringLiteral("new\\x{0A}line")),
             qPrintable(first.lines.join(u'\n')));

    // Once more: everything is back already, and nothing changes.
    const Undone second = undo(journal);
    QCOMPARE(second.result.undone, 0);
    QCOMPARE(second.result.refused, first.result.refused);
    VERIFY_KEPT(invariant.afterUndo(leftAlone));
}

void TestUndo::undoKeepsTheUsersFiles_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("refused");
    QTest::newRow("a moved file changed") << Fault::MovedFileChanged << true << false << 1;
    QTest::newRow("a copy changed") << Fault::CopyChanged << false << false << 1;
    QTest::newRow("a copy rewritten, its time put back")
        << Fault::CopyRewrittenTimeKept << false << false << 1;
    QTest::newRow("a moved file's old place retaken") << Fault::SourceRetaken << true << false << 1;
    QTest::newRow("a copy's source changed") << Fault::SourceChanged << false << false << 1;
    QTest::newRow("an overwritten name retaken")
        << Fault::OverwrittenNameRetaken << true << true << 2;
    QTest::newRow("a kept old file changed") << Fault::BackupChanged << true << true << 1;
    QTest::newRow("journal edited to name a user's file")
        << Fault::JournalNamesUsersFile << false << false << 1;
    QTest::newRow("journal edited to name a user's folder")
        << Fault::JournalNamesUsersFolder << true << false << 1;
    QTest::newRow("journal garbled") << Fault::JournalGarbled << true << true << 0;
    QTest::newRow("journal edited: an intent deleted")
        << Fault::JournalLineDeleted << true << true << 0;
    QTest::newRow("journal still locked by its run")
        << Fault::JournalStillWritten << true << true << 0;
    QTest::newRow("a letter folder the run made holds a user's file")
        << Fault::LetterFolderNotEmpty << true << false << 0;
    QTest::newRow("undone twice") << Fault::UndoneTwice << true << true << 0;
    QTest::newRow("moving back onto a full volume") << Fault::SourceFull << true << false << 1;
    QTest::newRow("moving back onto a read-only volume")
        << Fault::SourceReadOnly << true << true << 4;
}

// Three files: apple (an old one stands in A, kept by a backup), banana and cherry
// (letter folders the run makes). Each case spoils one of them; the others go back.
void TestUndo::undoKeepsTheUsersFiles()
{
    QFETCH(Fault, fault);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(int, refused);
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    const QByteArray destination = dir.filePath("dest");
    // The faults of a volume come from a small tmpfs of the source's own.
    std::optional<TmpfsMount> volume;
    if (fault == Fault::SourceFull || fault == Fault::SourceReadOnly) {
        volume.emplace(source, "size=1m");
        REQUIRE_MOUNTED(*volume);
    } else {
        makeFolder(source);
    }
    makeFolder(destination);
    writeFile(source + "/apple", "new apple", 0644, 1'000'000'001);
    writeFile(source + "/banana", QByteArray(fault == Fault::SourceFull ? 600'000 : 11, 'b'), 0644,
              1'000'000'002);
    writeFile(source + "/cherry", "cherry", 0644, 1'000'000'003);
    makeFolder(destination + "/A");
    writeFile(destination + "/A/apple", "old apple", 0644, 900'000'000);
    SiftRequest request = listedRequest(source, destination, move, overwrite);
    const QByteArray journal = journaled(request, dir.path(), true);
    const SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    QCOMPARE(runSift(fileSystem, request).outcome, SiftOutcome::Completed);

    const QByteArray banana = destination + "/B/banana";
    QSet<QByteArray> leftAlone;
    QHash<QByteArray, QByteArray> expected; // what must stand afterwards
    const auto spoil = [&](const QByteArray &path, const QByteArray &bytes, time_t time) {
        writeFile(path, bytes, 0644, time);
        expected[path] = bytes;
    };
    const auto editJournal = [&](const std::function<QByteArray(QByteArray)> &edit) {
        QFile file(QString::fromLocal8Bit(journal));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArrayList lines = file.readAll().split('\n');
        file.close();
        for (QByteArray &line : lines)
            line = edit(line);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
    };
    std::optional<Undone> earlier;
    UniqueFd runsLock;
    switch (fault) {
    case Fault::MovedFileChanged:
    case Fault::CopyChanged:
        spoil(banana, "the user's banana", 1'500'000'000);
        leftAlone << source + "/banana" << banana << destination + "/B";
        break;
    case Fault::CopyRewrittenTimeKept:
        spoil(banana, "BBBBBBBBBBB", 1'000'000'002);
        leftAlone << banana << destination + "/B";
        break;
    case Fault::SourceRetaken:
        spoil(source + "/banana", "a new banana", 1'500'000'000);
        expected[banana] = QByteArray(11, 'b');
        leftAlone << source + "/banana" << banana << destination + "/B";
        break;
    case Fault::SourceChanged:
        spoil(source + "/banana", "bbbbbbbbbbX", 1'000'000'002);
        expected[banana] = QByteArray(11, 'b');
        leftAlone << source + "/banana" << banana << destination + "/B";
        break;
    case Fault::OverwrittenNameRetaken:
        // The placed file goes; a file of the user's takes its name.
        QVERIFY(::unlink((destination + "/A/apple").constData()) == 0);
        spoil(destination + "/A/apple", "the user's apple", 1'500'000'000);
        expected[destination + "/A/apple.~1~"] = "old apple";
        leftAlone << source + "/apple" << destination + "/A/apple" << destination + "/A/apple.~1~";
        break;
    case Fault::BackupChanged:
        spoil(destination + "/A/apple.~1~", "old apple, edited", 1'500'000'000);
        leftAlone << destination + "/A/apple" << destination + "/A/apple.~1~";
        break;
    case Fault::JournalNamesUsersFile:
        // A file of the user's, the copy's very bytes and time, put where the journal
        // now says the copy went.
        spoil(destination + "/B/bananas", QByteArray(11, 'b'), 1'000'000'002);
        editJournal([](QByteArray line) { return line.replace("/B/banana", "/B/bananas"); });
        expected[banana] = QByteArray(11, 'b');
        leftAlone << banana << destination + "/B/bananas" << destination + "/B";
        break;
    case Fault::JournalNamesUsersFolder:
        makeFolder(destination + "/D");
        editJournal([](QByteArray line) {
            return line.startsWith("folder-") ? line.replace("/dest/C", "/dest/D") : line;
        });
        leftAlone << destination + "/C" << destination + "/D";
        break;
    case Fault::JournalGarbled:
        editJournal([](QByteArray line) {
            return line.startsWith("folder-made") ? line.replace(' ', '\t') : line;
        });
        break;
    case Fault::JournalLineDeleted:
        editJournal([](QByteArray line) {
            return line.startsWith("place-intent move /") && line.contains("/banana ")
                       ? QByteArray("skipped /a /b")
                       : line;
        });
        break;
    case Fault::JournalStillWritten:
        // As the run holds it while it writes.
        runsLock.reset(::open(journal.constData(), O_RDONLY | O_CLOEXEC));
        QVERIFY(::flock(runsLock.get(), LOCK_EX | LOCK_NB) == 0);
        break;
    case Fault::LetterFolderNotEmpty:
        spoil(destination + "/B/mine", "the user's", 1'500'000'000);
        leftAlone << destination + "/B" << destination + "/B/mine";
        break;
    case Fault::UndoneTwice:
        earlier = undo(journal);
        QCOMPARE(earlier->result.refused, 0);
        break;
    case Fault::SourceFull: {
        // Filled, the banana's way back has no room; the files before it went back.
        struct statvfs room;
        QVERIFY(::statvfs(source.constData(), &room) == 0);
        writeFile(source + "/filler",
                  QByteArray(qsizetype(room.f_bavail * room.f_frsize) - 8192, 'f'));
        expected[banana] = QByteArray(600'000, 'b');
        leftAlone << source + "/filler" << source + "/banana" << banana << destination + "/B";
        break;
    }
    case Fault::SourceReadOnly:
        QVERIFY(volume->remountReadOnly());
        expected[destination + "/A/apple"] = "new apple";
        expected[destination + "/A/apple.~1~"] = "old apple";
        leftAlone << source + "/apple" << source + "/banana" << source + "/cherry"
                  << destination + "/A/apple" << destination + "/A/apple.~1~" << banana
                  << destination + "/B" << destination + "/C" << destination + "/C/cherry";
        break;
    }

    const Undone undone = undo(journal);
    if (fault == Fault::JournalGarbled || fault == Fault::JournalLineDeleted ||
        fault == Fault::JournalStillWritten) {
        // Nothing at all is done: the run's files stay where it put them.
        QVERIFY(undone.result.failure);
        QCOMPARE(undone.result.undone, 0);
        QCOMPARE(readFile(banana), QByteArray(11, 'b'));
        QCOMPARE(readFile(destination + "/A/apple.~1~"), QByteArray("old apple"));
        return;
    }
    QVERIFY2(!undone.result.failure, qPrintable(undone.result.failure->message()));
    QVERIFY2(undone.result.refused == refused, qPrintable(undone.lines.join(u'\n')));
    if (fault == Fault::UndoneTwice)
        QCOMPARE(undone.result.undone, 0);
    for (const QString &line : undone.lines)
        QVERIFY(line.contains(u'\n') == false);
    // Nothing half done is left either: a move back that failed took its copy away.
    QList<QByteArray> leftovers;
    VERIFY_KEPT(invariant.afterUndo(leftAlone, &leftovers));
    QVERIFY2(leftovers.isEmpty(), leftovers.join(' ').constData());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(readFile(it.key()), it.value());

    // The fault mended, undo is run again and finishes.
    if (fault == Fault::SourceFull || fault == Fault::SourceReadOnly) {
        if (fault == Fault::SourceFull)
            QVERIFY(::unlink((source + "/filler").constData()) == 0);
        else
            QVERIFY(::mount(nullptr, source.constData(), nullptr, MS_REMOUNT, nullptr) == 0);
        const Undone again = undo(journal);
        QVERIFY2(again.result.refused == 0, qPrintable(again.lines.join(u'\n')));
        VERIFY_KEPT(invariant.afterUndo());
    }
}

void TestUndo::journalThatFillsUp_data()
{
    addSiftModeColumns(false);
    // Names of other lengths: the room ends in another line, an intent or an outcome.
    QTest::addColumn<int>("nameLength");
    for (const SiftMode &mode : siftModes)
        for (const int length : {24, 31, 40, 52, 67, 85})
            QTest::addRow("%s, names of %d bytes", mode.name, length)
                << mode.move << mode.overwrite << length;
}

// The journal's volume fills up in the middle of the run: the run stops with "Error
// 61." before the change whose intent found no room (a change already made is logged,
// and the run stops at the next), keeps the promise as any failed run, and undo then
// puts back everything the journal holds.
void TestUndo::journalThatFillsUp()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(int, nameLength);
    ByteNamedTempDir dir;
    TmpfsMount journalVolume(dir.filePath("journal"), "size=4k");
    REQUIRE_MOUNTED(journalVolume);
    const QByteArray source = dir.filePath("src");
    const QByteArray destination = dir.filePath("dest");
    makeFolder(source);
    makeFolder(destination);
    makeFolder(destination + "/A");
    // One letter folder standing: the room ends at a file, never at a folder.
    const auto nameOf = [&](int i) {
        const QByteArray number = QByteArray::number(i);
        return "a" + QByteArray(nameLength - 1 - number.size(), '-') + number;
    };
    for (int i = 0; i < 60; ++i)
        writeFile(source + '/' + nameOf(i), QByteArray::number(i), 0644, 1'000'000'000 + 2 * i);
    // An old file that the run meets early.
    writeFile(destination + "/A/" + nameOf(1), "old", 0644, 900'000'000);
    SiftRequest request = listedRequest(source, destination, move, overwrite);
    request.journalPath = journalVolume.path() + "/journal";
    request.backup = false;
    const SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    const RunRecord record = runSift(fileSystem, request);
    QCOMPARE(record.outcome, SiftOutcome::Failed);
    QVERIFY2(record.messages.value(0).startsWith(QStringLiteral("Error 61.")),
             qPrintable(record.messages.join(u' ')));
    VERIFY_KEPT(invariant.afterRun(record));

    const Undone undone = undo(request.journalPath);
    QVERIFY2(!undone.result.failure, qPrintable(undone.result.failure->message()));
    // Without a backup the old file an overwrite met is gone, and undo says so.
    const bool lost = overwrite && readFile(destination + "/A/" + nameOf(1)) != QByteArray("old");
    QVERIFY2(undone.result.refused == (lost ? 1 : 0), qPrintable(undone.lines.join(u'\n')));
    QSet<QByteArray> leftAlone;
    if (lost)
        leftAlone << destination + "/A/" + nameOf(1);
    VERIFY_KEPT(invariant.afterUndo(leftAlone));
}

void TestUndo::undoMeetsInjectedFaults_data()
{
    QTest::addColumn<QByteArrayList>("options");
    QTest::addColumn<bool>("oneMount");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<int>("refused");
    // Source and destination on one faultfs mount: each move back is a rename there.
    QTest::newRow("EIO renaming each file back, within one volume")
        << QByteArrayList{"--fault", "rename:*:EIO"} << true << true << true << 4;
    // The destination a faultfs mount, the source on the disk: each move back is a copy.
    QTest::newRow("EIO reading a file copied back across volumes")
        << QByteArrayList{"--fault", "read:banana:EIO"} << false << true << false << 1;
    QTest::newRow("an unlink that deletes nothing (EIO) after a file was copied back")
        << QByteArrayList{"--fault", "unlink:banana:EIO"} << false << true << false << 1;
    QTest::newRow("an unlink that deletes and answers EIO after a file was copied back")
        << QByteArrayList{"--fault", "unlink:*:lie"} << false << true << true << 0;
    QTest::newRow("EIO deleting a copy")
        << QByteArrayList{"--fault", "unlink:banana:EIO"} << false << false << false << 1;
    QTest::newRow("EIO renaming the kept old file back")
        << QByteArrayList{"--fault", "rename:apple.~1~:EIO"} << false << true << true << 1;
}

// Whatever the file system answers, undo loses nothing: each file stands whole at its
// old place or where the run put it (a file copied back whose copy could not be deleted
// in both), the old file under its name or its backup's. Once the faults are gone, undo
// run again finishes.
void TestUndo::undoMeetsInjectedFaults()
{
    QFETCH(QByteArrayList, options);
    QFETCH(bool, oneMount);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(int, refused);
    ByteNamedTempDir dir;
    const QByteArray armed = dir.filePath("armed");
    FaultFsMount mount(dir.filePath("files"), dir.filePath(oneMount ? "volume" : "dest"),
                       options + QByteArrayList{"--armed-by", armed});
    REQUIRE_FAULTFS(mount);
    const QByteArray source = oneMount ? mount.path() + "/src" : dir.filePath("src");
    const QByteArray destination = oneMount ? mount.path() + "/dest" : mount.path();
    makeFolder(source);
    if (oneMount)
        makeFolder(destination);
    const QHash<QByteArray, QByteArray> files{
        {"apple", "new apple"}, {"banana", QByteArray(100'000, 'b')}, {"cherry", "cherry"}};
    time_t time = 1'000'000'000;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(source + '/' + it.key(), it.value(), 0644, time += 2);
    makeFolder(destination + "/A");
    writeFile(destination + "/A/apple", "old apple", 0644, 900'000'000);
    SiftRequest request = listedRequest(source, destination, move, overwrite);
    const QByteArray journal = journaled(request, dir.path(), true);
    const SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    QCOMPARE(runSift(fileSystem, request).outcome, SiftOutcome::Completed);

    writeFile(armed, "");
    const Undone undone = undo(journal);
    QCOMPARE(::unlink(armed.constData()), 0);
    QVERIFY2(!undone.result.failure, qPrintable(undone.result.failure->message()));
    QVERIFY2(undone.result.refused == refused, qPrintable(undone.lines.join(u'\n')));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray back = source + '/' + it.key();
        const QByteArray placed = destination + '/' + it.key().left(1).toUpper() + '/' + it.key();
        QVERIFY2(readFile(back) == it.value() || readFile(placed) == it.value(),
                 it.key().constData());
    }
    if (overwrite)
        QVERIFY(readFile(destination + "/A/apple") == "old apple" ||
                readFile(destination + "/A/apple.~1~") == "old apple");

    const Undone again = undo(journal);
    QVERIFY2(again.result.refused == 0, qPrintable(again.lines.join(u'\n')));
    QList<QByteArray> leftovers;
    VERIFY_KEPT(invariant.afterUndo({}, &leftovers));
    QVERIFY2(leftovers.isEmpty(), leftovers.join(' ').constData());
}

void TestUndo::undoOnRealVolumes_data()
{
    QTest::addColumn<LoopVolume::Kind>("kind");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("sourceOnDisk");
    for (const LoopVolume::Kind kind : {LoopVolume::Kind::Exfat, LoopVolume::Kind::NtfsIgnoreCase,
                                        LoopVolume::Kind::Xfs, LoopVolume::Kind::Btrfs}) {
        const bool ignoresCase =
            kind == LoopVolume::Kind::Exfat || kind == LoopVolume::Kind::NtfsIgnoreCase;
        for (const bool move : {true, false})
            for (const bool onDisk : {true, false})
                if (onDisk || !ignoresCase)
                    QTest::addRow("%s, %s, overwrite, backup%s", LoopVolume::name(kind),
                                  move ? "move" : "copy", onDisk ? ", from the disk" : "")
                        << kind << move << onDisk;
    }
}

// Onto a volume that ignores case, "apple.txt" meets the "Apple.txt" the run placed and
// is skipped; where the volume has no hard links (exFAT), the old file is kept by a
// rename. Undo puts everything back, across devices and within the volume.
void TestUndo::undoOnRealVolumes()
{
    QFETCH(LoopVolume::Kind, kind);
    QFETCH(bool, move);
    QFETCH(bool, sourceOnDisk);
    VolumeFolder folder(kind);
    REQUIRE_VOLUME(folder);
    ByteNamedTempDir disk;
    const QByteArray source = (sourceOnDisk ? disk.path() : folder.path()) + "/src";
    const QByteArray destination = folder.filePath("dest");
    makeFolder(source);
    makeFolder(destination);
    // What the volume shows of a file's mode is what comes back from it: the files start
    // with it. Times are whole even seconds, which every volume here keeps.
    writeFile(destination + "/probe", "");
    struct stat probe;
    QVERIFY(::stat((destination + "/probe").constData(), &probe) == 0);
    QVERIFY(::unlink((destination + "/probe").constData()) == 0);
    const mode_t mode = probe.st_mode & 07777;
    const bool ignoresCase =
        kind == LoopVolume::Kind::Exfat || kind == LoopVolume::Kind::NtfsIgnoreCase;
    writeFile(source + "/Apple.txt", "new Apple", mode, 1'000'000'000);
    if (sourceOnDisk)
        writeFile(source + "/apple.txt", "new apple", mode, 1'000'000'002);
    writeFile(source + "/banana", "banana", mode, 1'000'000'004);
    writeFile(source + "/cherry", "cherry", mode, 1'000'000'006);
    if (!ignoresCase)
        writeFile(source + "/\xff\xfe raw", "not UTF-8", mode, 1'000'000'008);
    makeFolder(destination + "/C");
    writeFile(destination + "/C/cherry", "old cherry", mode, 900'000'000);
    SiftRequest request = listedRequest(source, destination, move, true);
    const QByteArray journal = journaled(request, disk.path(), true);
    const SiftInvariant invariant(request);
    PosixFileSystem fileSystem;
    QCOMPARE(runSift(fileSystem, request).outcome, SiftOutcome::Completed);
    QCOMPARE(readFile(destination + "/C/cherry.~1~"), QByteArray("old cherry"));
    if (ignoresCase && sourceOnDisk)
        QCOMPARE(readFile(destination + "/A/apple.txt"), QByteArray("new Apple"));

    const Undone undone = undo(journal);
    QVERIFY2(!undone.result.failure, qPrintable(undone.result.failure->message()));
    QVERIFY2(undone.result.refused == 0, qPrintable(undone.lines.join(u'\n')));
    QList<QByteArray> leftovers;
    VERIFY_KEPT(invariant.afterUndo({}, &leftovers));
    QVERIFY2(leftovers.isEmpty(), leftovers.join(' ').constData());
}

// The tool's options: a run with --journal and --backup, then --undo; the lines name
// each file, and the exit status tells whether anything was refused.
void TestUndo::commandLineJournalsAndUndoes()
{
    const QString program = qEnvironmentVariable("ORDWICK_SIFT");
    if (program.isEmpty())
        QSKIP("ORDWICK_SIFT names no program");
    ByteNamedTempDir dir;
    const QByteArray source = dir.filePath("src");
    const QByteArray destination = dir.filePath("dest");
    makeFolder(source);
    makeFolder(destination);
    makeTree(source, destination);
    const SiftInvariant invariant(listedRequest(source, destination, true, true));
    const QByteArray journal = dir.filePath("journal");
    QProcess run;
    run.start(program, {QStringLiteral("--from"), QFile::decodeName(source), QStringLiteral("--to"),
                        QFile::decodeName(destination), QStringLiteral("--overwrite"),
                        QStringLiteral("--backup"), QStringLiteral("--journal"),
                        QFile::decodeName(journal)});
    QVERIFY(run.waitForFinished(60'000));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(readFile(destination + "/A/apple.txt.~2~"), QByteArray("old apple"));
    QVERIFY(readFile(journal).startsWith("ordwick-journal 1\n"));
    // A journal is never taken over: a second run naming it is refused before it starts.
    QProcess again;
    again.start(program, {QStringLiteral("--from"), QFile::decodeName(source),
                          QStringLiteral("--to"), QFile::decodeName(destination),
                          QStringLiteral("--journal"), QFile::decodeName(journal)});
    QVERIFY(again.waitForFinished(60'000));
    QCOMPARE(again.exitCode(), 1);

    QProcess undoing;
    undoing.start(program, {QStringLiteral("--undo"), QFile::decodeName(journal)});
    QVERIFY(undoing.waitForFinished(60'000));
    const QByteArray output = undoing.readAllStandardOutput();
    QVERIFY2(undoing.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("Restored: "), output.constData());
    QVERIFY2(output.endsWith("refused: 0\n"), output.constData());
    VERIFY_KEPT(invariant.afterUndo());

    // A journal that is not one: nothing is done, and the one line says why.
    writeFile(dir.filePath("not-a-journal"), "hello\n");
    QProcess refusing;
    refusing.start(program,
                   {QStringLiteral("--undo"), QFile::decodeName(dir.filePath("not-a-journal"))});
    QVERIFY(refusing.waitForFinished(60'000));
    QCOMPARE(refusing.exitCode(), 1);
    QVERIFY(refusing.readAllStandardError().startsWith("ordwick-sift: "));
}

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
