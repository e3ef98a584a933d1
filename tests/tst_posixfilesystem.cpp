/*
 * Runs PosixFileSystem, and the lower helpers renameNoReplace, copyBytes and copyBytesUpTo,
 * against real files, links, folders and tmpfs mounts. A test builds a small tree in its own
 * temporary folder, makes the call, then checks the disk with lstat, directory listings and file
 * contents rather than trusting the returned value alone. Failures are checked by their number
 * and, in several tests, by the path they name, and the tree must afterwards look as it did
 * before. Tests that need a second device, a full disk or a read-only one mount a tmpfs first and
 * are skipped where that is not possible. Listings are compared whole, so a temporary or
 * placeholder file left behind fails a test just as a missing file does.
 */
#include "TestFiles.h"
#include "TmpfsMount.h"

#include "platform/fs/CopyProgress.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/FsError.h"
#include "platform/fs/MoveSession.h"
#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/UniqueFd.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace {

// The nanosecond part is not zero, so a copy that restored the time in whole seconds would fail
// the checks on tv_nsec.
constexpr time_t kMtime = 1234567890;
constexpr long kMtimeNanoseconds = 123456789;
// The time of the files whose copies must keep it, nanoseconds included.
constexpr timespec kModified{kMtime, kMtimeNanoseconds};

// Joins bytes without decoding them, so a name that is not UTF-8 reaches the system calls
// unchanged. The name may hold several parts and a trailing slash: "other/A/" gives the folder
// form that the move and copy calls are given here.
QByteArray pathIn(const QTemporaryDir &dir, const QByteArray &name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

QByteArray randomBytes(qsizetype size)
{
    // The buffer may start uninitialized because the loop below writes each byte before it is
    // returned.
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes for the same size in each run, so a failure can be
    // repeated. Bytes that hardly repeat also let a comparison notice a block that was lost,
    // doubled or put in the wrong place.
    QRandomGenerator generator(42);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Describes a link itself, not what it names. A failure is not reported: the result of lstat is
// dropped and the struct starts zeroed, so use exists() to tell whether something is there.
struct stat lstatOf(const QByteArray &path)
{
    struct stat status = {};
    ::lstat(path.constData(), &status);
    return status;
}

// Does not follow links, so a dangling link counts as existing. Checks that a source is gone rely
// on this when the source is a link.
bool exists(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

// The names in a folder, hidden ones included: temporary files would show here.
QList<QByteArray> entries(const QByteArray &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(folder.constData());
    // The marker stands in for a list that could not be read. An empty list would let a check for
    // an empty folder succeed on a folder that cannot be opened.
    if (!dir)
        return {"<unreadable>"};
    while (const dirent *entry = ::readdir(dir)) {
        // The name is copied at once, since the entry that readdir returns may be overwritten by
        // the next call.
        const QByteArray name = entry->d_name;
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    // readdir gives names in no fixed order. Sorting lets the tests compare with a literal list,
    // whose names must then be written in byte order.
    std::sort(names.begin(), names.end());
    return names;
}

// Removes files by their bytes when a test ends: QTemporaryDir cannot remove names
// that are not UTF-8.
struct RemoveOnExit
{
    // Paths may be listed before the files exist and may be gone by the end: a failed unlink is
    // ignored. After a move, for example, the source is no longer there to remove.
    QList<QByteArray> paths;
    ~RemoveOnExit()
    {
        for (const QByteArray &path : paths)
            ::unlink(path.constData());
    }
};

// A macro and not a function, because QSKIP returns from the function it stands in, which must be
// the test itself. The if has no braces, so an else written after a use would bind to it.
#define REQUIRE_MOUNT(mount)                                                                       \
    if (!(mount).isMounted())                                                                      \
    QSKIP("cannot mount a tmpfs here (needs root)")

} // namespace

// Qt Test takes the private slots as tests. A slot with the suffix _data fills a table first, and
// the slot of the same name then runs once for each row, fetching the columns by name. Rows share
// no files: the temporary folder and the PosixFileSystem are made anew in the test body.
class TestPosixFileSystem : public QObject
{
    Q_OBJECT
private slots:
    void placesIntoEmptyFolder_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QByteArray>("name");
        // The test sets the umask to 022. That leaves 0754 as it is, but would cut 0666 to 0644
        // and 0777 to 0755 in a newly created file, so the group write rows fail unless the copy
        // sets the mode itself.
        QTest::addColumn<int>("mode");
        QTest::newRow("move") << true << false << QByteArray("apple.jpg") << 0754;
        QTest::newRow("move, replace") << true << true << QByteArray("apple.jpg") << 0754;
        QTest::newRow("copy") << false << false << QByteArray("apple.jpg") << 0754;
        QTest::newRow("copy, replace") << false << true << QByteArray("apple.jpg") << 0754;
        // Bits that the umask takes from a new file must come back.
        QTest::newRow("copy, group write") << false << false << QByteArray("apple.jpg") << 0666;
        QTest::newRow("copy, replace, group write")
            << false << true << QByteArray("apple.jpg") << 0777;
        // The bytes ff and fe cannot occur in UTF-8. A path that went through a QString on the way
        // would come out changed, and the file would not be found or would get another name.
        QTest::newRow("move, name not UTF-8")
            << true << false << QByteArray("\xff\xfe-x.txt") << 0754;
        QTest::newRow("copy, name not UTF-8")
            << false << false << QByteArray("\xff\xfe-x.txt") << 0754;
        QTest::newRow("move, hidden") << true << false << QByteArray(".hidden") << 0754;
    }
    // Places a file in a folder where its name is free and checks that content, mode, time and
    // returned id are right. With nothing to replace, the replace flag must make no difference to
    // the result.
    void placesIntoEmptyFolder()
    {
        QFETCH(bool, move);
        QFETCH(bool, replace);
        QFETCH(QByteArray, name);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QByteArray source = pathIn(dir, name);
        const QByteArray folder = pathIn(dir, "A/");
        const QByteArray target = folder + name;
        // Declared after dir, so it is destroyed before it and the folder is already free of names
        // that QTemporaryDir cannot remove. It covers both ends, since a copy leaves two files and
        // a move one.
        const RemoveOnExit removeOnExit{{source, target}};
        const QByteArray bytes = randomBytes(300000);
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        // The umask belongs to the whole process. The guard puts the old one back even when a
        // failing QCOMPARE returns early, so later tests are not affected.
        const mode_t oldMask = ::umask(022);
        const auto restoreMask = qScopeGuard([&] { ::umask(oldMask); });
        writeFile(source, bytes, mode_t(mode), kModified);
        // Taken before the call, because after a move there is no source left to compare with.
        const struct stat before = lstatOf(source);

        PosixFileSystem fs;
        const FileId id =
            move ? fs.moveFile(source, folder, replace) : fs.copyFile(source, folder, replace);

        QCOMPARE(readFile(target), bytes);
        const struct stat placed = lstatOf(target);
        // The whole st_mode is compared, file type included, not just the permission bits.
        QCOMPARE(placed.st_mode, before.st_mode);
        QCOMPARE(placed.st_mtim.tv_sec, kMtime);
        QCOMPARE(placed.st_mtim.tv_nsec, kMtimeNanoseconds);
        // The extra parentheses keep the comma inside the braces from being read as a separator
        // between macro arguments.
        QCOMPARE(id, (FileId{placed.st_dev, placed.st_ino}));
        QCOMPARE(exists(source), !move);
        if (!move)
            QCOMPARE(readFile(source), bytes);
        // The target must be the sole entry, which also shows that no temporary file stayed
        // behind, hidden or not.
        QCOMPARE(entries(folder), QList<QByteArray>{name});
    }

    void neverClobbers_data()
    {
        // Both operations meet the same three obstacles. A dangling link is the subtle one: a
        // check that follows links would take the name for free, although an entry stands there.
        QTest::addColumn<bool>("move");
        QTest::addColumn<QByteArray>("standing"); // what stands at the target
        QTest::newRow("move onto a file") << true << QByteArray("file");
        QTest::newRow("copy onto a file") << false << QByteArray("file");
        QTest::newRow("move onto a dangling link") << true << QByteArray("link");
        QTest::newRow("copy onto a dangling link") << false << QByteArray("link");
        QTest::newRow("move onto a folder") << true << QByteArray("folder");
        QTest::newRow("copy onto a folder") << false << QByteArray("folder");
    }
    // Without replace, a taken name must fail with 58 and leave both sides as they were. The
    // checks therefore look at the source, at what stands at the target and at the listing of the
    // folder.
    void neverClobbers()
    {
        QFETCH(bool, move);
        QFETCH(QByteArray, standing);
        QTemporaryDir dir;
        const QByteArray source = pathIn(dir, "apple.jpg");
        const QByteArray folder = pathIn(dir, "A/");
        const QByteArray target = folder + "apple.jpg";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        writeFile(source, "new bytes");
        if (standing == "file")
            writeFile(target, "old bytes");
        else if (standing == "link")
            QVERIFY(::symlink("nowhere", target.constData()) == 0);
        else
            QVERIFY(::mkdir(target.constData(), 0755) == 0);
        // The inode number is kept to show that the entry itself survived. Content alone could not
        // tell it from one that was removed and made again, and a folder or a dangling link has no
        // content to compare.
        const struct stat before = lstatOf(target);

        PosixFileSystem fs;
        QCOMPARE(failureNumber([&] {
                     move ? fs.moveFile(source, folder, false) : fs.copyFile(source, folder, false);
                 }),
                 58);
        QCOMPARE(readFile(source), QByteArray("new bytes"));
        QCOMPARE(lstatOf(target).st_ino, before.st_ino);
        // Just the file row has bytes to read back. For the link and the folder, the inode number
        // above is the evidence.
        if (standing == "file")
            QCOMPARE(readFile(target), QByteArray("old bytes"));
        QCOMPARE(entries(folder), QList<QByteArray>{"apple.jpg"});
    }

    void movesOnlyIntoAFreeName_data()
    {
        QTest::addColumn<QByteArray>("standing"); // what stands at the target
        QTest::addColumn<bool>("acrossDevices");
        QTest::addColumn<int>("number"); // the failure, 0 for none
        // Listed as a regular file, the source is moved without a look first: every
        // answer must be the same, the id aside.
        QTest::addColumn<bool>("listedRegular");
        // A taken name has two outcomes here. For a file or a link, number is 0 and the call
        // returns without an id; a folder at the target is a failure with 58. A missing source
        // fails with 53 on the same device and on another one.
        const struct
        {
            const char *name;
            const char *standing;
            bool acrossDevices;
            int number;
        } rows[] = {
            {"free name", "", false, 0},
            {"a file there", "file", false, 0},
            {"a dangling link there", "link", false, 0},
            {"a folder there", "folder", false, 58},
            {"the source gone", "no source", false, 53},
            {"free name, other device", "", true, 0},
            {"a file there, other device", "file", true, 0},
            {"the source gone, other device", "no source", true, 53},
        };
        // The 8 rows run twice, which makes 16. The suffix keeps the row names distinct, and the
        // expected number does not depend on the hint.
        for (bool listedRegular : {false, true}) {
            for (const auto &row : rows) {
                QTest::addRow("%s%s", row.name, listedRegular ? ", listed as a regular file" : "")
                    << QByteArray(row.standing) << row.acrossDevices << row.number << listedRegular;
            }
        }
    }
    // Covers moveFileIfAbsent, which has three outcomes: an id when the file was moved, no id when
    // a file or link holds the name, and an FsError otherwise. Unlike moveFile without replace, it
    // does not treat a file at the target as a failure.
    void movesOnlyIntoAFreeName()
    {
        QFETCH(QByteArray, standing);
        QFETCH(bool, acrossDevices);
        QFETCH(int, number);
        QFETCH(bool, listedRegular);
        QTemporaryDir dir;
        // Filled just for the rows across devices, so the others run without the right to mount.
        // It is declared after dir and so destroyed before dir removes its tree.
        std::optional<TmpfsMount> mount;
        if (acrossDevices) {
            mount.emplace(pathIn(dir, "other"));
            REQUIRE_MOUNT(*mount);
        }
        const QByteArray source = pathIn(dir, "apple.jpg");
        // "other" is where the tmpfs is mounted, so other/A/ lies on another device than the
        // source, and a plain rename between them cannot work.
        const QByteArray folder = pathIn(dir, acrossDevices ? "other/A/" : "A/");
        const QByteArray target = folder + "apple.jpg";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        if (standing != "no source")
            writeFile(source, "new bytes", 0640, kModified);
        if (standing == "file")
            writeFile(target, "old bytes");
        else if (standing == "link")
            QVERIFY(::symlink("nowhere", target.constData()) == 0);
        else if (standing == "folder")
            QVERIFY(::mkdir(target.constData(), 0755) == 0);
        // Used further down for the rows where something stands. With a free name this lstat
        // fails, and its result is not looked at.
        const struct stat before = lstatOf(target);

        PosixFileSystem fs;
        std::optional<FileId> id;
        const ListedKind listed = listedRegular ? ListedKind::Regular : ListedKind::Unknown;
        try {
            id = fs.moveFileIfAbsent(source, folder, listed);
            // Reached when nothing was thrown. A row that expects a failure stops here, because
            // its number is not 0.
            QCOMPARE(0, number);
        } catch (const FsError &error) {
            QCOMPARE(error.number(), number);
            // Named as the look would name it: the source that is gone, the target taken.
            QCOMPARE(error.path(), number == 53 ? source : target);
        }
        if (standing == "no source") {
            // A move that failed for want of a source must not leave a half-made file or
            // placeholder at the target.
            QCOMPARE(entries(folder), QList<QByteArray>{});
            return;
        }
        // Holds for both remaining outcomes: the name is there because the file was moved to it,
        // or because what stood there was left alone.
        QCOMPARE(entries(folder), QList<QByteArray>{"apple.jpg"});
        if (standing.isEmpty()) {
            QVERIFY(id.has_value());
            const struct stat placed = lstatOf(target);
            // For a source listed as regular on the same device, the id is checked for presence
            // but not for its value. Across devices the file gets a new inode, so the id must be
            // that of the placed file, whatever the hint.
            if (!listedRegular || acrossDevices)
                QCOMPARE(*id, (FileId{placed.st_dev, placed.st_ino}));
            QCOMPARE(readFile(target), QByteArray("new bytes"));
            // The mask 07777 drops the file type and keeps the permission, setuid, setgid and
            // sticky bits, so that the mode can be compared with a plain octal number.
            QCOMPARE(placed.st_mode & 07777, mode_t(0640));
            QCOMPARE(placed.st_mtim.tv_sec, kMtime);
            QVERIFY(!exists(source));
        } else {
            // A name that is taken gives no id, or the failure checked above. In both cases the
            // source keeps its bytes and the target its inode.
            QVERIFY(!id.has_value());
            QCOMPARE(readFile(source), QByteArray("new bytes"));
            QCOMPARE(lstatOf(target).st_ino, before.st_ino);
            if (standing == "file")
                QCOMPARE(readFile(target), QByteArray("old bytes"));
        }
    }

    void replaces_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("move") << true;
        QTest::newRow("copy") << false;
    }
    void replaces()
    {
        QFETCH(bool, move);
        QTemporaryDir dir;
        const QByteArray source = pathIn(dir, "apple.jpg");
        const QByteArray folder = pathIn(dir, "A/");
        const QByteArray target = folder + "apple.jpg";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        // The new content has 9 bytes and the old 17, so writing over the old file without cutting
        // it would leave a visible tail. The modes differ too, which shows that the result takes
        // the mode of the source and not that of the file it replaces.
        writeFile(source, "new bytes", 0600);
        writeFile(target, "old, longer bytes", 0644);

        PosixFileSystem fs;
        move ? fs.moveFile(source, folder, true) : fs.copyFile(source, folder, true);
        QCOMPARE(readFile(target), QByteArray("new bytes"));
        QCOMPARE(lstatOf(target).st_mode & 07777, mode_t(0600));
        QCOMPARE(exists(source), !move);
        QCOMPARE(entries(folder), QList<QByteArray>{"apple.jpg"});
    }

    void neverReplacesAFileWithItself_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QByteArray>("how"); // how the target is the source itself
        // rename on two hard links of one inode reports success and does nothing, so a move that
        // trusted it would leave both names and claim to have moved. The call has to notice the
        // case and fail with 58.
        QTest::newRow("move onto a hard link") << true << true << QByteArray("hard link");
        QTest::newRow("copy onto a hard link") << false << true << QByteArray("hard link");
        // There is no move row for this case, since a move takes the link itself and not what it
        // names. A copy reads through the link, so its source and its target would be one file.
        QTest::newRow("copy through a link onto its target")
            << false << true << QByteArray("source is a link");
        QTest::newRow("move into its own folder") << true << false << QByteArray("same path");
        QTest::newRow("move into its own folder, replace")
            << true << true << QByteArray("same path");
        QTest::newRow("copy into its own folder") << false << false << QByteArray("same path");
        QTest::newRow("copy into its own folder, replace")
            << false << true << QByteArray("same path");
    }
    // However the target turns out to be the source, the call must fail with 58, with or without
    // replace. Replacing here could destroy the sole copy of the bytes.
    void neverReplacesAFileWithItself()
    {
        QFETCH(bool, move);
        QFETCH(bool, replace);
        QFETCH(QByteArray, how);
        QTemporaryDir dir;
        const QByteArray folder = pathIn(dir, "A/");
        const QByteArray target = folder + "apple.jpg";
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        writeFile(target, "bytes");
        const ino_t inode = lstatOf(target).st_ino;
        // The "same path" rows keep this value, so the folder they are moved or copied into is the
        // one the source already stands in.
        QByteArray source = target;
        if (how == "hard link") {
            source = pathIn(dir, "apple.jpg");
            QVERIFY(::link(target.constData(), source.constData()) == 0);
        } else if (how == "source is a link") {
            source = pathIn(dir, "apple.jpg");
            QVERIFY(::symlink(target.constData(), source.constData()) == 0);
        }

        PosixFileSystem fs;
        QCOMPARE(failureNumber([&] {
                     move ? fs.moveFile(source, folder, replace)
                          : fs.copyFile(source, folder, replace);
                 }),
                 58);
        QCOMPARE(readFile(source), QByteArray("bytes"));
        QCOMPARE(readFile(target), QByteArray("bytes"));
        // The same inode shows that the file was not written anew and swapped in, which the equal
        // bytes alone could not rule out.
        QCOMPARE(lstatOf(target).st_ino, inode);
        QCOMPARE(entries(folder), QList<QByteArray>{"apple.jpg"});
    }

    void movesALinkAsALink()
    {
        QTemporaryDir dir;
        const QByteArray real = pathIn(dir, "real.txt");
        const QByteArray link = pathIn(dir, "link.txt");
        const QByteArray folder = pathIn(dir, "L/");
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        writeFile(real, "content");
        // The link holds an absolute path, so it still leads to the real file after it has moved
        // into L/. That is why the content can be read through it below.
        QVERIFY(::symlink(real.constData(), link.constData()) == 0);

        PosixFileSystem fs;
        const FileId id = fs.moveFile(link, folder, false);
        // lstat looks at the placed entry itself. Reading through it would succeed just as well if
        // the content had been copied into a regular file.
        QVERIFY(S_ISLNK(lstatOf(folder + "link.txt").st_mode));
        QCOMPARE(readFile(folder + "link.txt"), QByteArray("content"));
        QVERIFY(!exists(link));
        // The id is that of what the link names, as fileId gives it.
        QCOMPARE(id, (FileId{lstatOf(real).st_dev, lstatOf(real).st_ino}));
    }

    // The opposite of a move: a copy follows the link and makes a regular file with the content
    // and the mode of what the link names. The source link stays a link.
    void copiesTheContentOfALink()
    {
        QTemporaryDir dir;
        const QByteArray real = pathIn(dir, "real.txt");
        const QByteArray link = pathIn(dir, "link.txt");
        const QByteArray folder = pathIn(dir, "L/");
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        writeFile(real, "content", 0640);
        QVERIFY(::symlink(real.constData(), link.constData()) == 0);

        PosixFileSystem fs;
        fs.copyFile(link, folder, false);
        const struct stat copy = lstatOf(folder + "link.txt");
        QVERIFY(S_ISREG(copy.st_mode));
        QCOMPARE(copy.st_mode & 07777, mode_t(0640));
        QCOMPARE(readFile(folder + "link.txt"), QByteArray("content"));
        QVERIFY(S_ISLNK(lstatOf(link).st_mode));
    }

    // Fixes how names are classed. A link to a folder counts as a folder, while a link to a file
    // and a link that leads nowhere count as files. A dangling link must count as something,
    // because it occupies the name.
    void tellsWhatExists()
    {
        QTemporaryDir dir;
        const QByteArray file = pathIn(dir, "file");
        const QByteArray folder = pathIn(dir, "folder");
        const QByteArray dangling = pathIn(dir, "dangling");
        const QByteArray folderLink = pathIn(dir, "folderLink");
        const QByteArray fileLink = pathIn(dir, "fileLink");
        writeFile(file, "x");
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(::symlink("nowhere", dangling.constData()) == 0);
        QVERIFY(::symlink(folder.constData(), folderLink.constData()) == 0);
        QVERIFY(::symlink(file.constData(), fileLink.constData()) == 0);

        PosixFileSystem fs;
        QVERIFY(fs.fileExists(file));
        QVERIFY(!fs.folderExists(file));
        QVERIFY(fs.folderExists(folder));
        QVERIFY(!fs.fileExists(folder));
        QVERIFY(fs.fileExists(dangling));
        QVERIFY(!fs.folderExists(dangling));
        QVERIFY(fs.folderExists(folderLink));
        QVERIFY(fs.fileExists(fileLink));
        QVERIFY(!fs.fileExists(pathIn(dir, "none")));
        QVERIFY(!fs.folderExists(pathIn(dir, "none")));
        // A path below a plain file fails in the system with another error than a missing name
        // does. Both must come out as a plain "no" here and not as an exception.
        QVERIFY(!fs.fileExists(file + "/below"));
        QVERIFY(!fs.folderExists(file + "/below"));

        // fileId follows a link to what it names. For a dangling link there is nothing to follow,
        // so the id is that of the link itself, and a path with nothing there gives no id.
        QCOMPARE(fs.fileId(fileLink), fs.fileId(file));
        QCOMPARE(fs.fileId(file), (FileId{lstatOf(file).st_dev, lstatOf(file).st_ino}));
        QCOMPARE(fs.fileId(dangling), (FileId{lstatOf(dangling).st_dev, lstatOf(dangling).st_ino}));
        QCOMPARE(fs.fileId(pathIn(dir, "none")), std::nullopt);
        QCOMPARE(fs.fileId(file + "/below"), std::nullopt);
    }

    void sessionHoldsMovesAcrossDevicesUntilTheyEnd_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::newRow("finished: the sources go") << true;
        QTest::newRow("session ended first: taken back") << false;
    }
    // A run's session leaves a move across devices pending, its copy in place and its
    // source still there, until the run finishes it; a session that ends first takes it
    // back, and the copy's progress reaches the listener the run gave.
    void sessionHoldsMovesAcrossDevicesUntilTheyEnd()
    {
        QFETCH(bool, finish);
        QTemporaryDir dir;
        TmpfsMount mount(pathIn(dir, "other"));
        REQUIRE_MOUNT(mount);
        const QByteArray folder = pathIn(dir, "other/A/");
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        const QByteArray sources[] = {pathIn(dir, "apple.jpg"), pathIn(dir, "avocado.jpg")};
        for (const QByteArray &source : sources)
            writeFile(source, "bytes of " + source);
        PosixFileSystem fs;
        // Keeps the latest count reported. It is declared outside the block below, so it outlives
        // the session whose listener refers to it.
        qint64 reported = 0;
        {
            // The inner block sets the life of the session. Leaving it destroys the session, and
            // in the row that does not call finish this is what takes the moves back.
            const std::unique_ptr<MoveSession> session =
                fs.startRun(MoveBatching::On, [&](qint64 copied, qint64) { reported = copied; });
            for (const QByteArray &source : sources)
                fs.moveFile(source, folder, false);
            // Two moves across devices were made, and both still wait for the session. At this
            // point a file exists at both ends, as the loop below checks.
            QCOMPARE(session->pendingCount(), 2);
            QVERIFY(reported > 0);
            for (const QByteArray &source : sources) {
                QVERIFY(exists(source));
                // mid with lastIndexOf cuts the file name off the path: a source ending in
                // "/apple.jpg" gives "apple.jpg", the name it has in the target folder.
                QCOMPARE(readFile(folder + source.mid(source.lastIndexOf('/') + 1)),
                         "bytes of " + source);
            }
            if (finish) {
                const FinishedMoves finished = session->finish();
                // Both moves must be counted as finished and none may stay pending, or the end of
                // the block could still take one back.
                QCOMPARE(finished.finished, 2);
                QVERIFY(!finished.failure);
                QVERIFY(finished.notTakenBack.isEmpty());
                QCOMPARE(session->pendingCount(), 0);
            }
        }
        for (const QByteArray &source : sources) {
            // After the session exactly one end of each move remains: the copy if it was finished,
            // the source if it was not.
            QCOMPARE(exists(source), !finish);
            QCOMPARE(exists(folder + source.mid(source.lastIndexOf('/') + 1)), finish);
        }
        // The size also counts temporary files, so taking the moves back must leave the folder
        // empty.
        QCOMPARE(entries(folder).size(), finish ? 2 : 0);
    }

    void createsAndDeletes()
    {
        QTemporaryDir dir;
        PosixFileSystem fs;
        const QByteArray folder = pathIn(dir, "A");
        fs.createFolder(folder);
        QVERIFY(fs.folderExists(folder));
        writeFile(folder + "/x", "x");
        fs.deleteFile(folder + "/x");
        QVERIFY(!exists(folder + "/x"));
    }

    void failsWithItsNumber_data()
    {
        // Paths in this table are relative to the temporary folder. The test puts its path in
        // front of them, and of the path that the error is expected to name.
        QTest::addColumn<QByteArray>("operation");
        QTest::addColumn<QByteArray>("path");   // source, or the path of create and delete
        QTest::addColumn<QByteArray>("folder"); // for move and copy
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("blamed"); // the path the error names
        // The target folder cannot be reached, because "plain" is a file. The expected number is
        // 76, the same as for a folder that is missing, and the folder is blamed with its trailing
        // slash, just as the caller gave it.
        QTest::newRow("move into a folder below a file")
            << QByteArray("move") << QByteArray("src/file.txt") << QByteArray("dest/plain/B/") << 76
            << QByteArray("dest/plain/B/");
        QTest::newRow("copy into a folder below a file")
            << QByteArray("copy") << QByteArray("src/file.txt") << QByteArray("dest/plain/B/") << 76
            << QByteArray("dest/plain/B/");
        // Here the source is at fault, so the number is 53 and the error names the source and not
        // the folder.
        QTest::newRow("move a missing file")
            << QByteArray("move") << QByteArray("src/none.txt") << QByteArray("dest/") << 53
            << QByteArray("src/none.txt");
        QTest::newRow("copy a missing file")
            << QByteArray("copy") << QByteArray("src/none.txt") << QByteArray("dest/") << 53
            << QByteArray("src/none.txt");
        QTest::newRow("move into a missing folder")
            << QByteArray("move") << QByteArray("src/file.txt") << QByteArray("dest/none/") << 76
            << QByteArray("dest/none/");
        QTest::newRow("copy into a missing folder")
            << QByteArray("copy") << QByteArray("src/file.txt") << QByteArray("dest/none/") << 76
            << QByteArray("dest/none/");
        // A source that is neither a regular file nor a link is refused with 75. A FIFO needs the
        // check before it is opened for reading, since such an open can wait without end for a
        // writer.
        QTest::newRow("move a FIFO") << QByteArray("move") << QByteArray("src/fifo")
                                     << QByteArray("dest/") << 75 << QByteArray("src/fifo");
        QTest::newRow("copy a FIFO") << QByteArray("copy") << QByteArray("src/fifo")
                                     << QByteArray("dest/") << 75 << QByteArray("src/fifo");
        QTest::newRow("move a folder") << QByteArray("move") << QByteArray("src/sub")
                                       << QByteArray("dest/") << 75 << QByteArray("src/sub");
        QTest::newRow("copy a folder") << QByteArray("copy") << QByteArray("src/sub")
                                       << QByteArray("dest/") << 75 << QByteArray("src/sub");
        // In a shared sticky folder the placement works through the folder's descriptor;
        // the error still names the folder's own path.
        QTest::newRow("copy onto a folder, in a shared folder")
            << QByteArray("copy") << QByteArray("src/file.txt") << QByteArray("dest/shared/A/")
            << 58 << QByteArray("dest/shared/A/file.txt");
        QTest::newRow("move onto a folder, in a shared folder")
            << QByteArray("move") << QByteArray("src/file.txt") << QByteArray("dest/shared/A/")
            << 58 << QByteArray("dest/shared/A/file.txt");
        // The parent is what cannot be used, but the error names the folder that was to be
        // created, as the caller asked for it.
        QTest::newRow("create a folder below a file")
            << QByteArray("create") << QByteArray("dest/plain/A") << QByteArray() << 76
            << QByteArray("dest/plain/A");
        QTest::newRow("create a folder in a missing one")
            << QByteArray("create") << QByteArray("none/A") << QByteArray() << 76
            << QByteArray("none/A");
        // The number is 58 whether a folder or a file holds the name, as the next row shows for a
        // file.
        QTest::newRow("create a folder that exists") << QByteArray("create") << QByteArray("dest")
                                                     << QByteArray() << 58 << QByteArray("dest");
        QTest::newRow("create a folder where a file is")
            << QByteArray("create") << QByteArray("dest/plain") << QByteArray() << 58
            << QByteArray("dest/plain");
        QTest::newRow("delete a missing file") << QByteArray("delete") << QByteArray("dest/none")
                                               << QByteArray() << 53 << QByteArray("dest/none");
        QTest::newRow("delete a folder") << QByteArray("delete") << QByteArray("src/sub")
                                         << QByteArray() << 75 << QByteArray("src/sub");
    }
    // Builds one tree that serves all rows, makes the one call the row asks for, and checks the
    // number, the path and the text of the error. Afterwards the source file and the listing of
    // dest must be unchanged.
    void failsWithItsNumber()
    {
        QFETCH(QByteArray, operation);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, folder);
        QFETCH(int, number);
        QFETCH(QByteArray, blamed);
        QTemporaryDir dir;
        QVERIFY(::mkdir(pathIn(dir, "src").constData(), 0755) == 0);
        QVERIFY(::mkdir(pathIn(dir, "src/sub").constData(), 0755) == 0);
        QVERIFY(::mkdir(pathIn(dir, "dest").constData(), 0755) == 0);
        writeFile(pathIn(dir, "src/file.txt"), "bytes");
        writeFile(pathIn(dir, "dest/plain"), "plain");
        QVERIFY(::mkfifo(pathIn(dir, "src/fifo").constData(), 0644) == 0);
        QVERIFY(::mkdir(pathIn(dir, "dest/shared").constData(), 0755) == 0);
        // The mode is set with chmod, because mkdir lets the umask take bits away: with 022, 01777
        // would become 01755 and the folder would not be shared.
        QVERIFY(::chmod(pathIn(dir, "dest/shared").constData(), 01777) == 0);
        QVERIFY(::mkdir(pathIn(dir, "dest/shared/A").constData(), 0755) == 0);
        // A folder with the name of the source takes the target name, which is what the two rows
        // for the shared folder run into.
        QVERIFY(::mkdir(pathIn(dir, "dest/shared/A/file.txt").constData(), 0755) == 0);
        // Another user's folder there is worked in through its descriptor (as root).
        (void)::chown(pathIn(dir, "dest/shared/A").constData(), 1000, 1000);
        // Taken once the tree is complete. It lists the top level of dest, where a failed create
        // or move would leave something new.
        const QList<QByteArray> destBefore = entries(pathIn(dir, "dest"));

        PosixFileSystem fs;
        try {
            if (operation == "move")
                fs.moveFile(pathIn(dir, path), pathIn(dir, folder), false);
            else if (operation == "copy")
                fs.copyFile(pathIn(dir, path), pathIn(dir, folder), false);
            else if (operation == "create")
                fs.createFolder(pathIn(dir, path));
            else
                fs.deleteFile(pathIn(dir, path));
            // Reached when the call did not throw. QFAIL returns from the test, so the two checks
            // after the try block are not run then.
            QFAIL("no failure");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), number);
            QCOMPARE(error.path(), pathIn(dir, blamed));
            QVERIFY(!error.reason().isEmpty());
            // The message is text for people, so the path is compared in its decoded form, while
            // path() above is compared as bytes.
            QVERIFY(error.message().contains(QFile::decodeName(pathIn(dir, blamed))));
        }
        QCOMPARE(readFile(pathIn(dir, "src/file.txt")), QByteArray("bytes"));
        QCOMPARE(entries(pathIn(dir, "dest")), destBefore);
    }

    void failsOnAReadOnlyMount_data()
    {
        QTest::addColumn<QByteArray>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("create a folder")
            << QByteArray("create") << QByteArray("ro/B") << QByteArray();
        QTest::newRow("move within")
            << QByteArray("move") << QByteArray("ro/in.txt") << QByteArray("ro/A/");
        // The rows cover both directions. Writing to the read-only mount fails at the target,
        // whereas a move away from it can place its copy and fails when the source has to go.
        QTest::newRow("move onto it from elsewhere")
            << QByteArray("move") << QByteArray("file.txt") << QByteArray("ro/A/");
        QTest::newRow("move away from it")
            << QByteArray("move") << QByteArray("ro/in.txt") << QByteArray("empty/");
        QTest::newRow("replacing move away from it")
            << QByteArray("move-replace") << QByteArray("ro/in.txt") << QByteArray("out/");
        QTest::newRow("copy onto it")
            << QByteArray("copy") << QByteArray("file.txt") << QByteArray("ro/A/");
        QTest::newRow("copy within")
            << QByteArray("copy") << QByteArray("ro/in.txt") << QByteArray("ro/A/");
        QTest::newRow("delete") << QByteArray("delete") << QByteArray("ro/in.txt") << QByteArray();
    }
    // Each operation that would change the mount must fail with 70, even when another device holds
    // the target. The checks then go through every folder that could have been touched.
    void failsOnAReadOnlyMount()
    {
        QFETCH(QByteArray, operation);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, folder);
        QTemporaryDir dir;
        TmpfsMount mount(pathIn(dir, "ro"));
        REQUIRE_MOUNT(mount);
        // Everything on the mount has to be made before remountReadOnly below, since nothing can
        // be written there afterwards.
        QVERIFY(::mkdir(pathIn(dir, "ro/A").constData(), 0755) == 0);
        QVERIFY(::mkdir(pathIn(dir, "out").constData(), 0755) == 0);
        QVERIFY(::mkdir(pathIn(dir, "empty").constData(), 0755) == 0);
        writeFile(pathIn(dir, "ro/in.txt"), "inside");
        writeFile(pathIn(dir, "file.txt"), "outside");
        // This is the file the replacing move would replace. Its bytes differ from those in
        // ro/in.txt, so a copy left in its place would show at the end.
        writeFile(pathIn(dir, "out/in.txt"), "old outside");
        QVERIFY(mount.remountReadOnly());

        PosixFileSystem fs;
        QCOMPARE(failureNumber([&] {
                     if (operation == "move")
                         fs.moveFile(pathIn(dir, path), pathIn(dir, folder), false);
                     else if (operation == "move-replace")
                         fs.moveFile(pathIn(dir, path), pathIn(dir, folder), true);
                     else if (operation == "copy")
                         fs.copyFile(pathIn(dir, path), pathIn(dir, folder), false);
                     else if (operation == "create")
                         fs.createFolder(pathIn(dir, path));
                     else
                         fs.deleteFile(pathIn(dir, path));
                 }),
                 70);
        QCOMPARE(readFile(pathIn(dir, "ro/in.txt")), QByteArray("inside"));
        QCOMPARE(readFile(pathIn(dir, "file.txt")), QByteArray("outside"));
        // Even a failed placement must leave no trace in ro/A, which the rows that move or copy
        // onto the mount have as their target.
        QCOMPARE(entries(pathIn(dir, "ro/A")), QList<QByteArray>());
        // A move whose source cannot go takes its copy back, and a replacing one puts
        // the old file back.
        QCOMPARE(entries(pathIn(dir, "empty")), QList<QByteArray>());
        QCOMPARE(entries(pathIn(dir, "out")), QList<QByteArray>{"in.txt"});
        QCOMPARE(readFile(pathIn(dir, "out/in.txt")), QByteArray("old outside"));
    }

    void failsOnAFullDisk_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("replace");
        QTest::newRow("copy") << false << false;
        QTest::newRow("copy, replace") << false << true;
        QTest::newRow("move across devices") << true << false;
        QTest::newRow("move across devices, replace") << true << true;
    }
    // The disk runs full in the middle of the copy, after the call has already begun to write. It
    // must fail with 61, remove its partial file and leave a file that was to be replaced as it
    // was.
    void failsOnAFullDisk()
    {
        QFETCH(bool, move);
        QFETCH(bool, replace);
        QTemporaryDir dir;
        // The mount holds 256 KiB and the source has 2 MiB, eight times as much, so the copy
        // cannot fit whatever else the file system needs for itself.
        TmpfsMount mount(pathIn(dir, "full"), "size=256k");
        REQUIRE_MOUNT(mount);
        const QByteArray source = pathIn(dir, "big.bin");
        const QByteArray folder = pathIn(dir, "full/B/");
        const QByteArray bytes = randomBytes(2 * 1024 * 1024);
        writeFile(source, bytes);
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        if (replace)
            writeFile(folder + "big.bin", "old bytes");
        // Empty without replace, or just big.bin with it. Comparing with this list shows that the
        // partial copy is gone in both cases.
        const QList<QByteArray> before = entries(folder);

        PosixFileSystem fs;
        QCOMPARE(failureNumber([&] {
                     move ? fs.moveFile(source, folder, replace)
                          : fs.copyFile(source, folder, replace);
                 }),
                 61);
        QCOMPARE(readFile(source), bytes);
        QCOMPARE(entries(folder), before);
        // The old file must survive with its content, so it may not be emptied or removed before
        // the new bytes are completely written.
        if (replace)
            QCOMPARE(readFile(folder + "big.bin"), QByteArray("old bytes"));
    }

    void movesAcrossDevices_data()
    {
        QTest::addColumn<bool>("move");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("targetStands");
        QTest::newRow("into an empty folder") << true << false << false;
        QTest::newRow("replace, nothing there") << true << true << false;
        QTest::newRow("replace an old file") << true << true << true;
        QTest::newRow("copy") << false << false << false;
        QTest::newRow("copy, replace an old file") << false << true << true;
    }
    // rename cannot cross devices, so a move has to copy the bytes and then remove the source. The
    // result must be the same as on one device: content, mode, time to the nanosecond, id, and no
    // temporary file.
    void movesAcrossDevices()
    {
        QFETCH(bool, move);
        QFETCH(bool, replace);
        QFETCH(bool, targetStands);
        QTemporaryDir dir;
        TmpfsMount mount(pathIn(dir, "other"));
        REQUIRE_MOUNT(mount);
        const QByteArray source = pathIn(dir, "apple.jpg");
        const QByteArray folder = pathIn(dir, "other/A/");
        const QByteArray target = folder + "apple.jpg";
        // 1048593 bytes, 17 more than 1 MiB, so the last block is a partial one and a copy that
        // worked in whole blocks would get the end wrong.
        const QByteArray bytes = randomBytes(1024 * 1024 + 17);
        writeFile(source, bytes, 0751, kModified);
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        if (targetStands)
            writeFile(target, "old bytes");

        PosixFileSystem fs;
        const FileId id =
            move ? fs.moveFile(source, folder, replace) : fs.copyFile(source, folder, replace);
        QCOMPARE(readFile(target), bytes);
        const struct stat placed = lstatOf(target);
        QCOMPARE(placed.st_mode & 07777, mode_t(0751));
        QCOMPARE(placed.st_mtim.tv_sec, kMtime);
        QCOMPARE(placed.st_mtim.tv_nsec, kMtimeNanoseconds);
        // The file has a new inode on the other device, so the id must come from the placed file
        // and not from the source.
        QCOMPARE(id, (FileId{placed.st_dev, placed.st_ino}));
        QCOMPARE(exists(source), !move);
        QCOMPARE(entries(folder), QList<QByteArray>{"apple.jpg"});
    }

    // A rename that refuses to replace cannot help across devices. The way through a copy must
    // keep the same rule by itself: fail with 58, leave both files alone and clear away its own
    // copy.
    void neverClobbersAcrossDevices()
    {
        QTemporaryDir dir;
        TmpfsMount mount(pathIn(dir, "other"));
        REQUIRE_MOUNT(mount);
        const QByteArray source = pathIn(dir, "apple.jpg");
        const QByteArray folder = pathIn(dir, "other/A/");
        writeFile(source, "new bytes");
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        writeFile(folder + "apple.jpg", "old bytes");

        PosixFileSystem fs;
        QCOMPARE(failureNumber([&] { fs.moveFile(source, folder, false); }), 58);
        QCOMPARE(readFile(source), QByteArray("new bytes"));
        QCOMPARE(readFile(folder + "apple.jpg"), QByteArray("old bytes"));
        QCOMPARE(entries(folder), QList<QByteArray>{"apple.jpg"});
    }

    // The second row has a link that leads nowhere, so a move that tried to open or copy the
    // content of the link would fail there.
    void movesALinkAcrossDevices_data()
    {
        QTest::addColumn<QByteArray>("linkTarget");
        QTest::newRow("to a file") << QByteArray("real.txt");
        QTest::newRow("dangling") << QByteArray("nowhere");
    }
    void movesALinkAcrossDevices()
    {
        QFETCH(QByteArray, linkTarget);
        QTemporaryDir dir;
        TmpfsMount mount(pathIn(dir, "other"));
        REQUIRE_MOUNT(mount);
        const QByteArray link = pathIn(dir, "link.txt");
        const QByteArray folder = pathIn(dir, "other/L/");
        // The path stored in the link. It is absolute, so it means the same from the old place and
        // from the new one.
        const QByteArray content = pathIn(dir, linkTarget);
        writeFile(pathIn(dir, "real.txt"), "content");
        QVERIFY(::symlink(content.constData(), link.constData()) == 0);
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);

        PosixFileSystem fs;
        const FileId id = fs.moveFile(link, folder, false);
        const QByteArray placed = folder + "link.txt";
        QVERIFY(S_ISLNK(lstatOf(placed).st_mode));
        char buffer[4096];
        const ssize_t length = ::readlink(placed.constData(), buffer, sizeof buffer);
        // readlink does not end the text with a zero byte, so the length it returns is needed to
        // cut the buffer. The stored path must be the same byte for byte, not just lead to the
        // same file.
        QCOMPARE(QByteArray(buffer, length), content);
        QVERIFY(!exists(link));
        // Compared with what fileId says about the placed link, which holds for both rows: the id
        // of the real file when the link leads there, and that of the link itself when it dangles.
        QCOMPARE(std::optional<FileId>(id), fs.fileId(placed));
        QCOMPARE(entries(folder), QList<QByteArray>{"link.txt"});
    }

    void renamesWithoutReplacing_data()
    {
        // The steps are different ways to reach one result. Each is started by itself here, so the
        // later ones are tested even where renameat2 works.
        QTest::addColumn<NoReplaceStep>("step");
        QTest::newRow("renameat2") << NoReplaceStep::RenameNoReplace;
        QTest::newRow("link, then unlink") << NoReplaceStep::LinkThenUnlink;
        QTest::newRow("placeholder") << NoReplaceStep::Placeholder;
    }
    // renameNoReplace returns 0 or an errno value and throws nothing. It has to behave alike with
    // each step for a free name, a taken name, a link and a source that is missing.
    void renamesWithoutReplacing()
    {
        QFETCH(NoReplaceStep, step);
        QTemporaryDir dir;
        const QByteArray from = pathIn(dir, "from");
        const QByteArray to = pathIn(dir, "to");
        const QByteArray link = pathIn(dir, "link");
        writeFile(from, "bytes");
        const ino_t inode = lstatOf(from).st_ino;
        QVERIFY(::symlink("from", link.constData()) == 0);

        QCOMPARE(renameNoReplace(from.constData(), to.constData(), step), 0);
        QVERIFY(!exists(from));
        // The same inode shows that the file was renamed and not copied. A placeholder must
        // likewise have been replaced by the file and not filled with its bytes.
        QCOMPARE(lstatOf(to).st_ino, inode);
        QCOMPARE(readFile(to), QByteArray("bytes"));

        // The first rename freed this name and took "to", so the same call now meets a target that
        // stands and must give EEXIST with both files unchanged.
        writeFile(from, "other bytes");
        QCOMPARE(renameNoReplace(from.constData(), to.constData(), step), EEXIST);
        QCOMPARE(readFile(from), QByteArray("other bytes"));
        QCOMPARE(readFile(to), QByteArray("bytes"));

        // A link goes as a link.
        QCOMPARE(renameNoReplace(link.constData(), pathIn(dir, "moved").constData(), step), 0);
        // Checked with lstat, since a step that followed the link would have put a second name of
        // the regular file here.
        QVERIFY(S_ISLNK(lstatOf(pathIn(dir, "moved")).st_mode));
        // "link" has gone and "moved" has come in its place. "from" is there because it was
        // written again after the first rename.
        QCOMPARE(entries(QFile::encodeName(dir.path())),
                 (QList<QByteArray>{"from", "moved", "to"}));

        // A failed rename leaves no placeholder behind.
        QCOMPARE(
            renameNoReplace(pathIn(dir, "none").constData(), pathIn(dir, "new").constData(), step),
            ENOENT);
        QVERIFY(!exists(pathIn(dir, "new")));
    }

    void copiesBytes_data()
    {
        QTest::addColumn<CopyStep>("step");
        QTest::addColumn<int>("size");
        // 3145733 bytes, 5 more than 3 MiB, so the copy cannot end on a block boundary. The empty
        // row checks that a source at its end from the start counts as success, not as an error.
        QTest::newRow("copy_file_range") << CopyStep::CopyFileRange << 3 * 1024 * 1024 + 5;
        QTest::newRow("sendfile") << CopyStep::SendFile << 3 * 1024 * 1024 + 5;
        QTest::newRow("read and write") << CopyStep::ReadWrite << 3 * 1024 * 1024 + 5;
        QTest::newRow("empty") << CopyStep::CopyFileRange << 0;
    }
    void copiesBytes()
    {
        QFETCH(CopyStep, step);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QByteArray bytes = randomBytes(size);
        writeFile(pathIn(dir, "in"), bytes);
        UniqueFd in(::open(pathIn(dir, "in").constData(), O_RDONLY));
        UniqueFd out(::open(pathIn(dir, "out").constData(), O_WRONLY | O_CREAT, 0600));
        // copyBytes works on open descriptors and returns 0 or an error number. The content is
        // then read back by path, so the check does not depend on the position of either
        // descriptor.
        QCOMPARE(copyBytes(in.get(), out.get(), step), 0);
        QCOMPARE(readFile(pathIn(dir, "out")), bytes);
    }

    // A copy stops at the size fstat gave (a file growing meanwhile is copied as it was
    // when looked at), or at the end of a file that shrank; the step that did the copy
    // is left for the next file.
    void copiesUpToTheSizeGiven_data()
    {
        QTest::addColumn<CopyStep>("step");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("expected");
        // Must stay equal to the size of the bytes the test below writes, as the expected values
        // are worked out from it.
        const qint64 size = 3 * 1024 * 1024 + 5;
        for (const auto &[name, step] : {std::pair{"copy_file_range", CopyStep::CopyFileRange},
                                         std::pair{"sendfile", CopyStep::SendFile},
                                         std::pair{"read and write", CopyStep::ReadWrite}}) {
            // A third of the size is 3145733 / 3 = 1048577, one byte more than 1 MiB, so the limit
            // falls inside a block and the copy has to stop there exactly.
            QTest::addRow("%s, part", name) << step << size / 3 << size / 3;
            QTest::addRow("%s, all", name) << step << size << size;
            // The limit lies 4096 bytes past the end, as if the file had shrunk after it was
            // looked at. The copy must end at the real size with success and not wait for bytes or
            // fill up the rest.
            QTest::addRow("%s, shrunk", name) << step << size + 4096 << size;
            // A limit of -1 means no limit: the copy reads on to the end of the file. This differs
            // from 0, which copies nothing.
            QTest::addRow("%s, to the end", name) << step << qint64(-1) << size;
            QTest::addRow("%s, nothing", name) << step << qint64(0) << qint64(0);
        }
    }
    void copiesUpToTheSizeGiven()
    {
        QFETCH(CopyStep, step);
        QFETCH(qint64, limit);
        QFETCH(qint64, expected);
        QTemporaryDir dir;
        const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 5);
        writeFile(pathIn(dir, "in"), bytes);
        UniqueFd in(::open(pathIn(dir, "in").constData(), O_RDONLY));
        UniqueFd out(::open(pathIn(dir, "out").constData(), O_WRONLY | O_CREAT, 0600));
        // The call may change step when it has to fall back to another way of copying, so the
        // first value is kept for the comparison at the end.
        const CopyStep first = step;
        QCOMPARE(copyBytesUpTo(in.get(), out.get(), limit, step), 0);
        QCOMPARE(readFile(pathIn(dir, "out")), bytes.left(expected));
        QCOMPARE(step, first); // one file system: the first step served
    }

    // The holes of a sparse file stay holes, with every step and in a copy (up to the
    // size given) as in a move (read on to the end); the progress counts them as bytes
    // and ends at the file's size.
    void keepsHoles_data()
    {
        QTest::addColumn<CopyStep>("step");
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<bool>("readOn");
        for (const auto &[name, step] : {std::pair{"copy_file_range", CopyStep::CopyFileRange},
                                         std::pair{"sendfile", CopyStep::SendFile},
                                         std::pair{"read and write", CopyStep::ReadWrite}}) {
            // Three steps, three layouts and two reaches give 18 rows. The layouts put a hole at
            // the start, in the middle, at the end or over the whole file, each of which needs its
            // own handling.
            for (const char *layout : {"data between holes", "data at both ends", "all hole"}) {
                QTest::addRow("%s, %s, copy", name, layout) << step << QByteArray(layout) << false;
                QTest::addRow("%s, %s, move", name, layout) << step << QByteArray(layout) << true;
            }
        }
    }
    // Makes a file of 64 MiB with at most 24 KiB of data in it, copies it, and checks three
    // things: equal content, little space taken, and progress that rises to the full size.
    void keepsHoles()
    {
        QFETCH(CopyStep, step);
        QFETCH(QByteArray, layout);
        QFETCH(bool, readOn);
        QTemporaryDir dir;
        constexpr qint64 size = qint64(64) << 20;
        const QByteArray data = randomBytes(12 * 1024);
        // Stays empty for "all hole", so nothing is written and the size comes from ftruncate
        // alone.
        QList<qint64> offsets;
        if (layout == "data between holes")
            offsets = {qint64(1) << 20};
        else if (layout == "data at both ends")
            offsets = {0, size - data.size()};
        {
            // The block closes the descriptor before the file is opened again for reading.
            UniqueFd file(::open(pathIn(dir, "in").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600));
            for (const qint64 offset : offsets)
                QCOMPARE(::pwrite(file.get(), data.constData(), size_t(data.size()), offset),
                         data.size());
            // Sets the size without writing, which makes the rest of the file a hole. With data at
            // both ends the last write already reaches the size, so this changes nothing there.
            QCOMPARE(::ftruncate(file.get(), size), 0);
        }
        UniqueFd in(::open(pathIn(dir, "in").constData(), O_RDONLY));
        UniqueFd out(::open(pathIn(dir, "out").constData(), O_WRONLY | O_CREAT, 0600));
        qint64 reported = 0;
        bool backwards = false;
        // The listener gathers its findings in flags, which are checked after the call. It notes a
        // count lower than the one before and a total other than the size of the file.
        const CopyProgress progress = [&](qint64 copied, qint64 total) {
            backwards = backwards || copied < reported || total != size;
            reported = copied;
        };

        QCOMPARE(copyBytesUpTo(in.get(), out.get(), size, step,
                               readOn ? CopyReach::ToEndBeforeSync : CopyReach::UpToSize, -1,
                               progress),
                 0);
        // A hole reads as zeros, so equal content does not show that the holes were kept. The
        // number of blocks below shows that.
        QCOMPARE(readFile(pathIn(dir, "out")), readFile(pathIn(dir, "in")));
        const struct stat copied = lstatOf(pathIn(dir, "out"));
        QCOMPARE(qint64(copied.st_size), size);
        // st_blocks counts units of 512 bytes. The data takes 24 KiB at most, so the limit of 1
        // MiB leaves room for how the file system allocates, while a copy with its holes filled
        // would take 64 MiB.
        QVERIFY2(qint64(copied.st_blocks) * 512 <= 1 << 20,
                 qPrintable(QStringLiteral("%1 bytes taken").arg(qint64(copied.st_blocks) * 512)));
        // The last report must equal the size even when the file ends in a hole, where no bytes
        // are copied that could bring the count there.
        QCOMPARE(reported, size);
        QVERIFY(!backwards);
    }

    // A copy of a sparse file stops at the size it was given, holes and all, or at the
    // end of a file that shrank.
    void keepsHolesUpToTheSizeGiven_data()
    {
        constexpr qint64 size = qint64(64) << 20;
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("expected");
        // The file has 4 KiB of data at 0, at 32 MiB and at the very end. A quarter of its size is
        // 16 MiB, in the middle of the first hole, so the copy must end in a hole and still have
        // the right length.
        QTest::newRow("in a hole") << size / 4 << size / 4;
        // 1 KiB into the data at 32 MiB, so just the first quarter of that block may be copied.
        QTest::newRow("in data") << size / 2 + 1024 << size / 2 + 1024;
        QTest::newRow("all") << size << size;
        QTest::newRow("shrunk") << size + 8192 << size;
    }
    void keepsHolesUpToTheSizeGiven()
    {
        QFETCH(qint64, limit);
        QFETCH(qint64, expected);
        QTemporaryDir dir;
        constexpr qint64 size = qint64(64) << 20;
        const QByteArray data = randomBytes(4096);
        {
            UniqueFd file(::open(pathIn(dir, "in").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600));
            // The last write begins 4096 bytes before the end and so gives the file its full size.
            // No ftruncate is needed here.
            for (const qint64 offset : {qint64(0), size / 2, size - 4096})
                QCOMPARE(::pwrite(file.get(), data.constData(), size_t(data.size()), offset),
                         data.size());
        }
        UniqueFd in(::open(pathIn(dir, "in").constData(), O_RDONLY));
        UniqueFd out(::open(pathIn(dir, "out").constData(), O_WRONLY | O_CREAT, 0600));
        CopyStep step = CopyStep::CopyFileRange;
        QCOMPARE(copyBytesUpTo(in.get(), out.get(), limit, step), 0);
        // Covers the length as well as the content: with a limit inside a hole, a copy that
        // stopped after the last data would be too short.
        QCOMPARE(readFile(pathIn(dir, "out")), readFile(pathIn(dir, "in")).left(expected));
        QVERIFY(qint64(lstatOf(pathIn(dir, "out")).st_blocks) * 512 <= 1 << 20);
    }

    // A letter folder that takes only new names (chattr +a): a placement that would put
    // a temporary name there fails with 70, naming the folder, and leaves nothing.
    void refusesAnAppendOnlyFolder_data()
    {
        QTest::addColumn<QByteArray>("operation");
        QTest::newRow("replacing copy") << QByteArray("copy-replace");
        QTest::newRow("move across devices") << QByteArray("move");
        QTest::newRow("replacing move across devices") << QByteArray("move-replace");
        QTest::newRow("link moved across devices") << QByteArray("move-link");
    }
    // The target name is taken in every row, yet the two without replace must fail with 70 for the
    // folder and not with 58 for the name. The temporary name is refused before it matters whether
    // the target is free.
    void refusesAnAppendOnlyFolder()
    {
        QFETCH(QByteArray, operation);
        QTemporaryDir dir;
        TmpfsMount mount(pathIn(dir, "dest"));
        REQUIRE_MOUNT(mount);
        const QByteArray folder = pathIn(dir, "dest/A/");
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        // Written before the flag is set, and used at the end to show that the old file kept its
        // place and its bytes.
        writeFile(folder + "apple.txt", "old apple");
        const QByteArray source = pathIn(dir, "apple.txt");
        if (operation == "move-link")
            QVERIFY(::symlink("elsewhere", source.constData()) == 0);
        else
            writeFile(source, "apple");
        // The flags are read and set through a descriptor of the folder. It is declared before the
        // guard below, so it is still open when the guard runs.
        const UniqueFd folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY));
        int flags = 0;
        // Not every kernel offers these flags on a tmpfs. The test is then skipped, since without
        // the flag the placement would simply succeed.
        if (::ioctl(folderFd.get(), FS_IOC_GETFLAGS, &flags) != 0)
            QSKIP("no flags on this tmpfs");
        // Added to the flags that were read, so the others keep their value when the set is
        // written back.
        flags |= FS_APPEND_FL;
        if (::ioctl(folderFd.get(), FS_IOC_SETFLAGS, &flags) != 0)
            QSKIP("this tmpfs has no append-only folders");
        // Names cannot be removed from an append-only folder, so the flag has to go before the
        // temporary tree is cleaned up. The guard is declared after dir, mount and folderFd and
        // therefore runs before they are destroyed, also when a check returns early.
        const auto clearFlag = qScopeGuard([&] {
            flags &= ~FS_APPEND_FL;
            ::ioctl(folderFd.get(), FS_IOC_SETFLAGS, &flags);
        });

        PosixFileSystem fs;
        try {
            if (operation == "copy-replace")
                fs.copyFile(source, folder, true);
            else
                fs.moveFile(source, folder, operation == "move-replace");
            QFAIL("placed");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), 70);
            // The folder is blamed and not the file, since it is the folder that refuses the name.
            // The path keeps the trailing slash it was given with.
            QCOMPARE(error.path(), folder);
            QVERIFY2(error.reason().contains(QStringLiteral("append-only")),
                     qPrintable(error.reason()));
        }
        QCOMPARE(entries(folder), QList<QByteArray>{"apple.txt"});
        QCOMPARE(readFile(folder + "apple.txt"), QByteArray("old apple"));
        // lstat shows that the source is still there and of the same type, so a link was neither
        // removed nor turned into a file.
        QCOMPARE(lstatOf(source).st_mode & S_IFMT,
                 mode_t(operation == "move-link" ? S_IFLNK : S_IFREG));
    }
};

// Supplies main, which runs the slots above. The include after it is needed because the class with
// Q_OBJECT is declared in a source file, so the code moc generates for it has to be compiled here,
// after the class.
QTEST_MAIN(TestPosixFileSystem)
#include "tst_posixfilesystem.moc"
