/*
 * Lays real files out in temporary folders, runs the sifter over them and compares the log, the
 * tally, the observer's calls and both folder trees with what each case expects. A test builds its
 * trees with makeTree, hands a request to runSift and reads the disk back with snapshot, so disk
 * and log are checked apart from each other. Most cases use the real file system; others put in a
 * FileSystem that folds case, fails at a chosen call, batches moves or makes a folder vanish.
 * Tests that need two devices mount a tmpfs through AcrossDevices and are skipped where that
 * cannot be done. The preview tests take their rows from the tests of the real run, and do the dry
 * run first because the real one changes the disk.
 */
#include "BatchingFileSystem.h"
#include "ByteNamedTempDir.h"
#include "CaseFoldingFileSystem.h"
#include "FaultyFileSystem.h"
#include "FileTree.h"
#include "SiftTesting.h"
#include "TestFiles.h"
#include "TmpfsMount.h"
#include "VanishingFolderFileSystem.h"

#include "platform/fs/FsError.h"
#include "platform/fs/MoveSession.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/SiftObserver.h"
#include "sift/SiftRun.h"
#include "sift/StringLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <type_traits>

// A folder tree as relative path -> content; folders end in "/" with no content, links
// read "-> target".
using Files = QMap<QByteArray, QByteArray>;

// Qt Test keeps each cell of a data table by its meta type, so a type used in addColumn and QFETCH
// has to be declared here, at global scope, before the first use.
Q_DECLARE_METATYPE(SiftTally)

char *toString(const SiftTally &tally)
{
    // QCOMPARE prints this text when two tallies differ and frees it with delete[], which is why
    // it is a qstrdup copy and not a pointer into a temporary. The order of the counters is also
    // the order of the braces in the tests: SiftTally{1, 0, 0, 1, 0} is one file moved and one
    // overwritten.
    return qstrdup(QStringLiteral("moved %1, copied %2, skipped %3, overwritten %4, folders %5")
                       .arg(tally.moved)
                       .arg(tally.copied)
                       .arg(tally.skipped)
                       .arg(tally.overwritten)
                       .arg(tally.foldersCreated)
                       .toUtf8()
                       .constData());
}

// Gives QCOMPARE a readable listing of a whole tree, one entry a line, so that a failed comparison
// shows which path or content differs.
char *toString(const Files &files)
{
    // Percent-encoding keeps names that are not UTF-8 readable and line ends visible: the byte FF
    // prints as %FF, and "bytes of banana.jpg" with its newline ends in %0A. Slashes in paths and
    // spaces in contents are left as they are. Contents are cut to 40 bytes, since one test holds
    // a file of 512 KiB.
    QByteArray text;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        text += "\n  " + it.key().toPercentEncoding("/") + " = " +
                it.value().left(40).toPercentEncoding(" ");
    return qstrdup(text.constData());
}

namespace {

// The content is made from the name, so a file that lands under another file's name is noticed,
// not just one that is lost. It is never empty, so looking up a missing path in a Files map, which
// gives an empty value, cannot pass for a match.
QByteArray contentOf(const QByteArray &name)
{
    return "bytes of " + name + '\n';
}

// Lays out files (as snapshot gives them) under root.
void makeTree(const QByteArray &root, const Files &files)
{
    // QMap walks its keys in byte order and a folder's key is a prefix of the keys inside it, so
    // "B/" comes before "B/banana.jpg" and the folder exists by the time its file is written. An
    // entry in a subfolder therefore needs its folder listed too, unless that is already on disk.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QByteArray path = root + '/' + it.key();
        // Only folders and plain files are made here. A link's "-> target" value would be written
        // as ordinary text, so the tests that need links call symlink or link themselves.
        if (it.key().endsWith('/'))
            makeFolder(path.chopped(1));
        else
            writeFile(path, it.value());
    }
}

// Every entry under root, as Files holds them.
Files snapshot(const QByteArray &root)
{
    Files files;
    // The slash at the end keeps root's own path from matching, and its length is what gets cut
    // off: with root "/t/d", the path "/t/d/A/apple" becomes "A/apple".
    const QByteArray prefix = root + '/';
    for (const auto &[path, entry] : snapshotTree({root})) {
        if (!path.startsWith(prefix))
            continue; // root itself
        const QByteArray relative = path.mid(prefix.size());
        // The null value stored for a folder compares equal to the "" and {} written in the tests,
        // as Qt does not tell a null byte array from an empty one in ==. Links are recorded by
        // their target and not followed, so a link replaced by a file of the same content still
        // shows as a change.
        if (entry.kind == TreeEntry::Kind::Folder)
            files.insert(relative + '/', QByteArray());
        else if (entry.kind == TreeEntry::Kind::Link)
            files.insert(relative, "-> " + entry.content);
        else
            files.insert(relative, entry.content);
    }
    return files;
}

QByteArray pathOf(const ByteNamedTempDir &folder)
{
    return folder.path();
}

// A source folder and a destination on a tmpfs of its own: moves between them cross
// devices. As root only; otherwise skipReason says why there is none.
struct AcrossDevices
{
    // The options go to the tmpfs as they are, for example "size=256k" for a volume that a larger
    // file will not fit on. A caller has to look at skipReason before using the folders: when it
    // is set, the destination is a plain temporary folder and no device is crossed.
    explicit AcrossDevices(const char *options)
    {
        // Checked up front by effective user, so an ordinary test run is skipped with this reason
        // instead of failing on the mount. The mount then stays empty.
        if (::geteuid() != 0) {
            skipReason = QStringLiteral("mounting a tmpfs needs root");
            return;
        }
        // By now the member initialisers have run, so destination already holds the path of the
        // mount point. The mount is emplaced here and not initialised below because it must not be
        // tried at all without root.
        mount.emplace(destination, options);
        if (!mount->isMounted())
            skipReason = QStringLiteral("cannot mount a tmpfs here");
    }

    // The order of these members matters. The two paths are read from the folders, so the folders
    // have to come first, and since members are destroyed in reverse, the mount goes before the
    // folder it is mounted on.
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir mountPoint;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(mountPoint);
    std::optional<TmpfsMount> mount;
    QString skipReason;
};

// Notes each call the run makes to its observer, so a test can tell which file the run had reached
// and whether it came to its end. Nothing is reset between runs: a test that uses one observer for
// two runs sees the messages of both.
class RecordingObserver : public SiftObserver
{
public:
    void showMessage(const QString &text) override { messages.append(text); }
    void runStarted(qsizetype fileCount) override { startedWith = fileCount; }
    void fileStarting(qsizetype index) override { started.append(index); }
    void runFinished() override { ++finished; }

    QStringList messages;
    // Stays -1 until runStarted is called, which keeps a run that was turned away before it
    // started apart from one started with no files.
    qsizetype startedWith = -1;
    QList<qsizetype> started;
    // A count and not a flag, so that a second call in one run would show. It is expected to be 1
    // after a completed run and 0 after a failed, refused or empty one.
    int finished = 0;
};

// What is left of a run once its log is gone: the result, and the log's text and caret copied out
// after the run returned.
struct Outcome
{
    SiftResult result;
    QString log;
    qsizetype caret = 0;
};

// Does one run with a log and a SiftRun of its own, so between two calls only the file system, the
// observer and the disk carry over. To continue an earlier log, its text is passed in as
// earlierLog.
Outcome runSift(FileSystem &fileSystem, RecordingObserver &observer, const SiftRequest &request,
                const QString &earlierLog = QString())
{
    // The run writes into this log while it works, so text and caret are read after run has
    // returned.
    StringLog log(earlierLog);
    SiftRun sift(fileSystem, log, observer);
    Outcome outcome;
    outcome.result = sift.run(request);
    outcome.log = log.text();
    outcome.caret = log.caret();
    return outcome;
}

// Builds the log a run should leave from lines that name the folders by SRC and DEST, as the
// temporary paths differ from run to run. Both words are replaced wherever they stand, so a file
// name in a case must contain neither. Lines are joined, not ended: the text ends in a line break
// only if the last item is an empty string, and an empty string in the middle gives a blank line.
QString expectedLog(const QStringList &lines, const QByteArray &source,
                    const QByteArray &destination)
{
    QString text = lines.join(QStringLiteral("\r\n"));
    // The log shows paths as text while the disk has bytes, so the folders go through displayName
    // here as well and not through a plain conversion.
    text.replace(QStringLiteral("SRC"), displayName(source));
    text.replace(QStringLiteral("DEST"), displayName(destination));
    return text;
}

} // namespace

// Needed for the "when" column. It stands after the unnamed namespace because the macro
// specialises a Qt template and has to be at global scope.
Q_DECLARE_METATYPE(FaultyFileSystem::When)

class TestSiftRun : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in the order given here and takes a slot ending in _data as
    // the source of rows for the slot of the same name. Such a pair has to keep matching names, or
    // the test runs without its rows and QFETCH stops it.
    void sifts_data();
    void sifts();
    void emptyListOnlyShowsTheMessage();
    void runAfterEarlierTextKeepsIt();
    void failureOnTheThirdOfFiveFiles();
    void sourceIsNeverItsOwnVictim_data();
    void sourceIsNeverItsOwnVictim();
    void neverReplacesItsOwnWorkWhereCaseIsIgnored_data();
    void neverReplacesItsOwnWorkWhereCaseIsIgnored();
    void stopsCleanlyAtAnyFault_data();
    void stopsCleanlyAtAnyFault();
    void movesAcrossDevices();
    void namesOfOneFileMoveAcrossDevices_data();
    void namesOfOneFileMoveAcrossDevices();
    void letterFolderRenamedAwayWhileItsBatchWaitsKeepsItsMoves();
    void leavesNoFolderOpen_data();
    void leavesNoFolderOpen();
    void countsBeyondSixteenBits();
    void letterFolderVanishingMidRunIsMadeAgain_data();
    void letterFolderVanishingMidRunIsMadeAgain();
    void unfinishedMovesAreLoggedOnceFinished_data();
    void unfinishedMovesAreLoggedOnceFinished();
    void refusesTheSystemsFolders_data();
    void refusesTheSystemsFolders();
    void siftsInVarTmp();
    void leavesTheRunsOwnTemporaryFiles_data();
    void leavesTheRunsOwnTemporaryFiles();
    void fileGoneSinceListedWhoseNameIsTaken_data();
    void fileGoneSinceListedWhoseNameIsTaken();
    // The previews are tested on the same rows as the real run, so a case added to sifts_data is
    // checked both ways. Renaming a column there means changing the QFETCH lines of both tests,
    // since columns are looked up by name.
    void previewAgreesWithTheRun_data() { sifts_data(); }
    void previewAgreesWithTheRun();
    void previewSparesTheSourceItself_data() { sourceIsNeverItsOwnVictim_data(); }
    void previewSparesTheSourceItself();
    void previewForeseesAFileGone_data() { fileGoneSinceListedWhoseNameIsTaken_data(); }
    void previewForeseesAFileGone();
};

void TestSiftRun::sifts_data()
{
    // Each row streams its values in the order of these columns. The two booleans side by side are
    // move and then overwrite, so "<< true << false" is a move with overwrite off. The lines
    // column leaves the folders as SRC and DEST.
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<Files>("destinationBefore");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<SiftTally>("tally");
    QTest::addColumn<Files>("destinationAfter");
    QTest::addColumn<QByteArrayList>("namesLeft");

    // Shared by the clash rows. The old and new banana differ in content only, so a row ending in
    // oldBanana proves the file was left alone and one ending in newBanana proves it was replaced.
    const QByteArray apple = "apple.jpg";
    const Files oldBanana{{"B/", ""}, {"B/banana.jpg", "old banana\n"}};
    const Files newBanana{{"B/", ""}, {"B/banana.jpg", contentOf("banana.jpg")}};

    // The folder line names the first character as the file has it, while the file's own line
    // names the folder in upper case: apple.jpg gives "DEST/a" and then "DEST/A/". On disk there
    // is just the folder A.
    QTest::newRow("move into a new folder")
        << QByteArrayList{apple} << Files() << true << false
        << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/"} +
               summary({" Files moved: 1", " Folders created: 1"})
        << SiftTally{1, 0, 0, 0, 1} << Files{{"A/", ""}, {"A/apple.jpg", contentOf(apple)}}
        << QByteArrayList();
    // Differs from the row before in three places: the file counts as copied, the summary says so,
    // and the source keeps it. The lines for the folder and the file are the same in both modes.
    QTest::newRow("copy into a new folder")
        << QByteArrayList{apple} << Files() << false << false
        << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/"} +
               summary({" Files copied: 1", " Folders created: 1"})
        << SiftTally{0, 1, 0, 0, 1} << Files{{"A/", ""}, {"A/apple.jpg", contentOf(apple)}}
        << QByteArrayList{apple};
    // Avocado.jpg finds the folder A that apple.jpg had made, so it adds no folder line and the
    // count of folders stays at 1.
    QTest::newRow("lower and upper case share one folder")
        << QByteArrayList{apple, "Avocado.jpg"} << Files() << true << false
        << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/",
                       "[+] SRC/Avocado.jpg => DEST/A/"} +
               summary({" Files moved: 2", " Folders created: 1"})
        << SiftTally{2, 0, 0, 0, 1}
        << Files{{"A/", ""},
                 {"A/apple.jpg", contentOf(apple)},
                 {"A/Avocado.jpg", contentOf("Avocado.jpg")}}
        << QByteArrayList();
    // With the capital first, the folder line reads "DEST/A" and not "DEST/a": its case comes from
    // the file that caused the folder to be made, here Avocado.jpg.
    QTest::newRow("upper case first")
        << QByteArrayList{"Avocado.jpg", apple} << Files() << false << false
        << QStringList{"[+] Folder => DEST/A", "[+] SRC/Avocado.jpg => DEST/A/",
                       "[+] SRC/apple.jpg => DEST/A/"} +
               summary({" Files copied: 2", " Folders created: 1"})
        << SiftTally{0, 2, 0, 0, 1}
        << Files{{"A/", ""},
                 {"A/apple.jpg", contentOf(apple)},
                 {"A/Avocado.jpg", contentOf("Avocado.jpg")}}
        << QByteArrayList{"Avocado.jpg", apple};
    // Nothing is made here, so there is no folder line, the last number of the tally is 0 and the
    // summary leaves that counter out instead of printing a zero.
    QTest::newRow("existing folder, no clash")
        << QByteArrayList{"banana.jpg"} << Files{{"B/", ""}} << true << false
        << QStringList{"[+] SRC/banana.jpg => DEST/B/"} + summary({" Files moved: 1"})
        << SiftTally{1, 0, 0, 0, 0} << newBanana << QByteArrayList();
    // A skipped file is not an error: the run completes, both files keep their bytes, and the
    // source keeps its file although the mode is move.
    QTest::newRow("clash, overwrite off, move")
        << QByteArrayList{"banana.jpg"} << oldBanana << true << false
        << QStringList{"[!] SRC/banana.jpg exists => DEST/B/ (skipped)"} +
               summary({" Files skipped: 1"})
        << SiftTally{0, 0, 1, 0, 0} << oldBanana << QByteArrayList{"banana.jpg"};
    QTest::newRow("clash, overwrite off, copy")
        << QByteArrayList{"banana.jpg"} << oldBanana << false << false
        << QStringList{"[!] SRC/banana.jpg exists => DEST/B/ (skipped)"} +
               summary({" Files skipped: 1"})
        << SiftTally{0, 0, 1, 0, 0} << oldBanana << QByteArrayList{"banana.jpg"};
    // A replaced file counts twice, once as moved and once as overwritten, so the tally is {1, 0,
    // 0, 1, 0}. The two counters are not to be added up to a number of files.
    QTest::newRow("clash, overwrite on, move")
        << QByteArrayList{"banana.jpg"} << oldBanana << true << true
        << QStringList{"[+] SRC/banana.jpg => DEST/B/ (overwritten)"} +
               summary({" Files moved: 1", " Files overwritten: 1"})
        << SiftTally{1, 0, 0, 1, 0} << newBanana << QByteArrayList();
    QTest::newRow("clash, overwrite on, copy")
        << QByteArrayList{"banana.jpg"} << oldBanana << false << true
        << QStringList{"[+] SRC/banana.jpg => DEST/B/ (overwritten)"} +
               summary({" Files copied: 1", " Files overwritten: 1"})
        << SiftTally{0, 1, 0, 1, 0} << newBanana << QByteArrayList{"banana.jpg"};
    // The overwrite option alone changes nothing: without a file in the way, the line has no
    // "(overwritten)" and the counter stays 0.
    QTest::newRow("overwrite on without a clash")
        << QByteArrayList{apple} << Files() << true << true
        << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/"} +
               summary({" Files moved: 1", " Folders created: 1"})
        << SiftTally{1, 0, 0, 0, 1} << Files{{"A/", ""}, {"A/apple.jpg", contentOf(apple)}}
        << QByteArrayList();
    // Characters without a case name their folder as they are, so the folder line and the file
    // line agree. Marks such as # and ~ are taken like letters, one folder for each.
    QTest::newRow("digits and marks")
        << QByteArrayList{"1999.txt", "_x.txt", "#tag", "~backup"} << Files() << true << false
        << QStringList{"[+] Folder => DEST/1", "[+] SRC/1999.txt => DEST/1/",
                       "[+] Folder => DEST/_", "[+] SRC/_x.txt => DEST/_/",
                       "[+] Folder => DEST/#", "[+] SRC/#tag => DEST/#/",
                       "[+] Folder => DEST/~", "[+] SRC/~backup => DEST/~/"} +
               summary({" Files moved: 4", " Folders created: 4"})
        << SiftTally{4, 0, 0, 0, 4} << Files{{"1/", ""}, {"1/1999.txt", contentOf("1999.txt")},
                                             {"_/", ""}, {"_/_x.txt", contentOf("_x.txt")},
                                             {"#/", ""}, {"#/#tag", contentOf("#tag")},
                                             {"~/", ""}, {"~/~backup", contentOf("~backup")}}
        << QByteArrayList();
    // A first character of "." gives the folder "DEST/./", which is the destination itself. It
    // exists already, so no folder is made or counted and the file lies directly in the
    // destination.
    QTest::newRow("leading dot goes into the destination itself")
        << QByteArrayList{".profile"} << Files() << true << false
        << QStringList{"[+] SRC/.profile => DEST/./"} + summary({" Files moved: 1"})
        << SiftTally{1, 0, 0, 0, 0} << Files{{".profile", contentOf(".profile")}}
        << QByteArrayList();
    // The clash is looked for in the destination itself, too, so a file of the same name there is
    // kept when overwrite is off.
    QTest::newRow("leading dot clash in the destination")
        << QByteArrayList{".profile"} << Files{{".profile", "old\n"}} << false << false
        << QStringList{"[!] SRC/.profile exists => DEST/./ (skipped)"} +
               summary({" Files skipped: 1"})
        << SiftTally{0, 0, 1, 0, 0} << Files{{".profile", "old\n"}} << QByteArrayList{".profile"};
    // The first character is a whole character and not a byte, and its upper case may be longer
    // than itself: été.txt and Éclair.txt share É, while ßig.txt goes into the two-letter folder
    // SS. The folder line still shows the plain ß.
    QTest::newRow("multi-byte first characters")
        << QByteArrayList{"été.txt", "Éclair.txt", "ßig.txt"} << Files() << true << false
        << QStringList{"[+] Folder => DEST/é", "[+] SRC/été.txt => DEST/É/",
                       "[+] SRC/Éclair.txt => DEST/É/", "[+] Folder => DEST/ß",
                       "[+] SRC/ßig.txt => DEST/SS/"} +
               summary({" Files moved: 3", " Folders created: 2"})
        << SiftTally{3, 0, 0, 0, 2}
        << Files{{"É/", ""},
                 {"É/été.txt", contentOf("été.txt")},
                 {"É/Éclair.txt", contentOf("Éclair.txt")},
                 {"SS/", ""},
                 {"SS/ßig.txt", contentOf("ßig.txt")}}
        << QByteArrayList();
    // These characters take two UTF-16 units each, so taking one QChar as the first character
    // would cut them in half. The first two have no upper case and keep their form; the third has
    // one outside the BMP, so 𐐨x goes into 𐐀.
    QTest::newRow("first characters beyond the BMP")
        << QByteArrayList{"𝒜.txt", "😀.txt", "𐐨x"} << Files() << false << false
        << QStringList{"[+] Folder => DEST/𝒜", "[+] SRC/𝒜.txt => DEST/𝒜/",
                       "[+] Folder => DEST/😀", "[+] SRC/😀.txt => DEST/😀/",
                       "[+] Folder => DEST/𐐨", "[+] SRC/𐐨x => DEST/𐐀/"} +
               summary({" Files copied: 3", " Folders created: 3"})
        << SiftTally{0, 3, 0, 0, 3} << Files{{"𝒜/", ""}, {"𝒜/𝒜.txt", contentOf("𝒜.txt")},
                                             {"😀/", ""}, {"😀/😀.txt", contentOf("😀.txt")},
                                             {"𐐀/", ""}, {"𐐀/𐐨x", contentOf("𐐨x")}}
        << QByteArrayList{"𝒜.txt", "😀.txt", "𐐨x"};
    // Folders are named by the raw first byte, FF and E9, but both show as U+FFFD in the log. That
    // is why the same folder line appears twice while two different folders are made. The letter a
    // is written as \x61 because a plain "a" after \xff would be read as one more hex digit of
    // that escape.
    QTest::newRow("name that is not UTF-8")
        << QByteArrayList{"\xff\x61.txt", "\xe9t\xe9"} << Files() << true << false
        << QStringList{"[+] Folder => DEST/\uFFFD", "[+] SRC/\uFFFDa.txt => DEST/\uFFFD/",
                       "[+] Folder => DEST/\uFFFD", "[+] SRC/\uFFFDt\uFFFD => DEST/\uFFFD/"} +
               summary({" Files moved: 2", " Folders created: 2"})
        << SiftTally{2, 0, 0, 0, 2}
        << Files{{"\xff/", ""},
                 {"\xff/\xff\x61.txt", contentOf("\xff\x61.txt")},
                 {"\xe9/", ""},
                 {"\xe9/\xe9t\xe9", contentOf("\xe9t\xe9")}}
        << QByteArrayList();
    // Brings the outcomes together in one run: the folder A is made once for two files, B exists
    // already, and the clash at the end does not undo or hide what went before. The tally is {2,
    // 0, 1, 0, 1}.
    QTest::newRow("moves two, skips one, creates one folder")
        << QByteArrayList{apple, "avocado.jpg", "banana.jpg"} << oldBanana << true << false
        << QStringList{"[+] Folder => DEST/a", "[+] SRC/apple.jpg => DEST/A/",
                       "[+] SRC/avocado.jpg => DEST/A/",
                       "[!] SRC/banana.jpg exists => DEST/B/ (skipped)"} +
               summary({" Files moved: 2", " Files skipped: 1", " Folders created: 1"})
        << SiftTally{2, 0, 1, 0, 1}
        << Files{{"A/", ""},
                 {"A/apple.jpg", contentOf(apple)},
                 {"A/avocado.jpg", contentOf("avocado.jpg")},
                 {"B/", ""},
                 {"B/banana.jpg", "old banana\n"}}
        << QByteArrayList{"banana.jpg"};
}

void TestSiftRun::sifts()
{
    QFETCH(QByteArrayList, names);
    QFETCH(Files, destinationBefore);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(QStringList, lines);
    QFETCH(SiftTally, tally);
    QFETCH(Files, destinationAfter);
    QFETCH(QByteArrayList, namesLeft);

    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    // The source is filled from the names alone, so a row has to list just the names; the contents
    // follow from contentOf here and in the checks further down.
    Files sourceBefore;
    for (const QByteArray &name : names)
        sourceBefore.insert(name, contentOf(name));
    makeTree(source, sourceBefore);
    makeTree(destination, destinationBefore);

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, move, overwrite));

    // The messages are compared first because a failed run says there what went wrong, which tells
    // more than the differing log would.
    QCOMPARE(observer.messages, QStringList());
    QCOMPARE(outcome.result.outcome, SiftOutcome::Completed);
    QCOMPARE(outcome.log, expectedLog(lines, source, destination));
    QCOMPARE(outcome.result.tally, tally);
    QCOMPARE(snapshot(destination), destinationAfter);
    // The source is compared as a whole tree with the files that should have stayed, so both a
    // moved file left behind and a copied one taken away would show.
    Files sourceAfter;
    for (const QByteArray &name : namesLeft)
        sourceAfter.insert(name, contentOf(name));
    QCOMPARE(snapshot(source), sourceAfter);

    // Skipped files are announced like the others: the run starts with the full count, and
    // fileStarting comes once for each index from 0 up, in the order of the list.
    QCOMPARE(observer.startedWith, names.size());
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < names.size(); ++i)
        indexes.append(i);
    QCOMPARE(observer.started, indexes);
    QCOMPARE(observer.finished, 1);
    // The caret stays at the end of the last entry.
    QCOMPARE(outcome.caret, outcome.log.indexOf(QStringLiteral("\r\n\r\n--[Ordwick Summary]--")));
}

void TestSiftRun::emptyListOnlyShowsTheMessage()
{
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray destination = pathOf(destinationDir);
    makeTree(pathOf(sourceDir), Files{{"notes.txt", "n\n"}});
    SiftRequest request = requestFor({}, pathOf(sourceDir), destination, true, false);
    request.maskText = QStringLiteral("*.jpg");

    PosixFileSystem fileSystem;
    // Done twice on the same file system to show that a run without files leaves nothing behind
    // that would change the next one. Log and observer are new each time, so each attempt is
    // judged alone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        RecordingObserver observer;
        const Outcome outcome =
            runSift(fileSystem, observer, request, QStringLiteral("earlier text"));
        // The mask in the message is the text from the request. Nothing here searches by it: the
        // list of names is empty, though a file that the mask does not match lies in the source.
        QCOMPARE(observer.messages, QStringList{QStringLiteral(
                                        "No files match the mask (*.jpg) in selected folder!")});
        QCOMPARE(outcome.result.outcome, SiftOutcome::NoFiles);
        // The earlier text and the caret are untouched, and runStarted was not called, so the
        // empty list is turned away before the run begins.
        QCOMPARE(outcome.log, QStringLiteral("earlier text"));
        QCOMPARE(outcome.caret, qsizetype(0));
        QCOMPARE(observer.startedWith, qsizetype(-1));
        QCOMPARE(observer.finished, 0);
    }
    QCOMPARE(snapshot(destination), Files());
    QCOMPARE(snapshot(pathOf(sourceDir)), (Files{{"notes.txt", "n\n"}}));
}

void TestSiftRun::runAfterEarlierTextKeepsIt()
{
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    makeTree(source, Files{{"kiwi", "k"}, {"lime", "l"}});

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    // The log of the first run becomes the earlier text of the second, as in a window where one
    // log goes on from run to run.
    const QString first =
        runSift(fileSystem, observer, requestFor({"kiwi"}, source, destination, true, false)).log;
    const QString both =
        runSift(fileSystem, observer, requestFor({"lime"}, source, destination, true, false), first)
            .log;
    // A finished log ends without a line break. The second run therefore has to end that line and
    // leave a blank one before its own entries, which the empty string between the two parts
    // stands for. Its counters start again at 1, not 2.
    QCOMPARE(both, expectedLog(QStringList{"[+] Folder => DEST/k", "[+] SRC/kiwi => DEST/K/"} +
                                   summary({" Files moved: 1", " Folders created: 1"}) +
                                   QStringList{QString(), "[+] Folder => DEST/l",
                                               "[+] SRC/lime => DEST/L/"} +
                                   summary({" Files moved: 1", " Folders created: 1"}),
                               source, destination));
}

void TestSiftRun::failureOnTheThirdOfFiveFiles()
{
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    const QByteArrayList names{"apple", "banana", "cherry", "date", "elder"};
    Files sourceBefore;
    for (const QByteArray &name : names)
        sourceBefore.insert(name, contentOf(name));
    makeTree(source, sourceBefore);
    // A file stands where the letter folder C must go.
    makeTree(destination, Files{{"C", "in the way\n"}});

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, true, false),
                QStringLiteral("earlier"));

    // The run stops with one message and does not go on to date or elder, although both could have
    // been placed.
    QCOMPARE(observer.messages, QStringList{failureMessage(ErrFileAlreadyExists)});
    QCOMPARE(outcome.result.outcome, SiftOutcome::Failed);
    // Nothing is logged for cherry, not even a folder line, since C could not be made. The empty
    // string at the end stands for the line break after banana's entry: a failed run gets no
    // summary and the break is not trimmed.
    const QString entries =
        expectedLog({"earlier", QString(), "[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/",
                     "[+] Folder => DEST/b", "[+] SRC/banana => DEST/B/", QString()},
                    source, destination);
    QCOMPARE(outcome.log, entries);
    // No caret move after the failing file: it stays after banana's entry.
    QCOMPARE(outcome.caret, entries.size() - 2);
    QCOMPARE(outcome.result.tally, (SiftTally{2, 0, 0, 0, 2}));
    // Cherry was announced before it failed, hence the index 2, and the end of the run was not,
    // hence the count of 0 below.
    QCOMPARE(observer.started, (QList<qsizetype>{0, 1, 2}));
    QCOMPARE(observer.finished, 0);
    QCOMPARE(snapshot(destination), (Files{{"A/", ""},
                                           {"A/apple", contentOf("apple")},
                                           {"B/", ""},
                                           {"B/banana", contentOf("banana")},
                                           {"C", "in the way\n"}}));
    // What was done before the failure stays done: apple and banana are gone from the source, and
    // the failing file and those after it are still there.
    QCOMPARE(snapshot(source), (Files{{"cherry", contentOf("cherry")},
                                      {"date", contentOf("date")},
                                      {"elder", contentOf("elder")}}));
}

void TestSiftRun::sourceIsNeverItsOwnVictim_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    // Four ways in which the file at the target can be the source file itself, each with move or
    // copy and overwrite on or off, which makes 16 rows. The test picks its setup by comparing
    // these texts, and anything it does not know falls to the last kind, so a changed text has to
    // be changed there as well.
    for (const char *kind :
         {"source folder is the letter folder", "hard link", "destination links to the source",
          "source links to the destination"}) {
        for (const bool move : {true, false}) {
            for (const bool overwrite : {true, false}) {
                QTest::addRow("%s, %s, overwrite %s", kind, move ? "move" : "copy",
                              overwrite ? "on" : "off")
                    << QString::fromLatin1(kind) << move << overwrite;
            }
        }
    }
}

void TestSiftRun::sourceIsNeverItsOwnVictim()
{
    QFETCH(QString, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);

    ByteNamedTempDir root;
    const QByteArray destination = pathOf(root) + "/sorted";
    // Not const, because the first kind points it at the letter folder. The path of the original
    // is worked out before that and is not used by that kind.
    QByteArray source = pathOf(root) + "/pics";
    makeTree(pathOf(root), Files{{"sorted/", ""}, {"sorted/X/", ""}, {"pics/", ""}});
    const QByteArray placed = destination + "/X/x.txt";
    const QByteArray original = source + "/x.txt";
    const QByteArray content = contentOf("x.txt");
    Files expected;
    // The source is the folder X itself, so source and target are one path. Replacing the target
    // first would delete the file that is about to be moved.
    if (kind == "source folder is the letter folder") {
        source = destination + "/X";
        writeFile(placed, content);
        expected =
            Files{{"sorted/", ""}, {"sorted/X/", ""}, {"sorted/X/x.txt", content}, {"pics/", ""}};
    } else if (kind == "hard link") {
        writeFile(original, content);
        // The link is made inside a QCOMPARE so that a file system without hard links fails here
        // and not later with a puzzling difference.
        QCOMPARE(::link(original.constData(), placed.constData()), 0);
        expected = Files{{"sorted/", ""},
                         {"sorted/X/", ""},
                         {"sorted/X/x.txt", content},
                         {"pics/", ""},
                         {"pics/x.txt", content}};
    } else if (kind == "destination links to the source") {
        writeFile(original, content);
        QCOMPARE(::symlink(original.constData(), placed.constData()), 0);
        expected = Files{{"sorted/", ""},
                         {"sorted/X/", ""},
                         {"sorted/X/x.txt", "-> " + original},
                         {"pics/", ""},
                         {"pics/x.txt", content}};
    } else {
        writeFile(placed, content);
        QCOMPARE(::symlink(placed.constData(), original.constData()), 0);
        expected = Files{{"sorted/", ""},
                         {"sorted/X/", ""},
                         {"sorted/X/x.txt", content},
                         {"pics/", ""},
                         {"pics/x.txt", "-> " + placed}};
    }

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor({"x.txt"}, source, destination, move, overwrite));

    // All 16 rows expect the same outcome, a skip, even with overwrite on. The whole root is
    // compared, so neither name of the file may change, and the links have to stay links.
    QCOMPARE(observer.messages, QStringList());
    QCOMPARE(outcome.log, expectedLog(QStringList{"[!] SRC/x.txt exists => DEST/X/ (skipped)"} +
                                          summary({" Files skipped: 1"}),
                                      source, destination));
    QCOMPARE(snapshot(pathOf(root)), expected);
}

void TestSiftRun::neverReplacesItsOwnWorkWhereCaseIsIgnored_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("move") << true;
    QTest::newRow("copy") << false;
}

void TestSiftRun::neverReplacesItsOwnWorkWhereCaseIsIgnored()
{
    QFETCH(bool, move);
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    // The order matters: Apple.txt goes first and takes the place that apple.txt would then want.
    // On a file system that ignores case the two clash in the folder A.
    const QByteArrayList names{"Apple.txt", "apple.txt", "berry.txt"};
    makeTree(
        source,
        Files{{"Apple.txt", "first\n"}, {"apple.txt", "second\n"}, {"berry.txt", "new berry\n"}});
    // A file of another case that was there before the run is fair game for overwrite.
    makeTree(destination, Files{{"B/", ""}, {"B/BERRY.txt", "old berry\n"}});

    CaseFoldingFileSystem fileSystem;
    RecordingObserver observer;
    // Overwrite is on, so the skip of apple.txt can only come from the rule that a run does not
    // replace what it has placed itself.
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, move, true));

    QCOMPARE(observer.messages, QStringList());
    const QString counted =
        move ? QStringLiteral(" Files moved: 2") : QStringLiteral(" Files copied: 2");
    // One run shows both sides of the rule: apple.txt is skipped because Apple.txt came from this
    // run, while berry.txt replaces BERRY.txt, which was there before. The folder A is made once
    // and B exists, so one folder is counted.
    QCOMPARE(outcome.log,
             expectedLog(QStringList{"[+] Folder => DEST/A", "[+] SRC/Apple.txt => DEST/A/",
                                     "[!] SRC/apple.txt exists => DEST/A/ (skipped)",
                                     "[+] SRC/berry.txt => DEST/B/ (overwritten)"} +
                             summary({counted, " Files skipped: 1", " Files overwritten: 1",
                                      " Folders created: 1"}),
                         source, destination));
    // The replaced file takes the case of the new name, berry.txt, and BERRY.txt is gone as an
    // entry of its own.
    QCOMPARE(
        snapshot(destination),
        (Files{
            {"A/", ""}, {"A/Apple.txt", "first\n"}, {"B/", ""}, {"B/berry.txt", "new berry\n"}}));
    // The skipped file stays in the source in both modes. A copy leaves the other two there as
    // well.
    Files sourceAfter{{"apple.txt", "second\n"}};
    if (!move) {
        sourceAfter.insert("Apple.txt", "first\n");
        sourceAfter.insert("berry.txt", "new berry\n");
    }
    QCOMPARE(snapshot(source), sourceAfter);
}

void TestSiftRun::stopsCleanlyAtAnyFault_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<FaultyFileSystem::When>("when");
    for (const bool move : {true, false}) {
        for (const bool overwrite : {true, false}) {
            // A fault before the call leaves the disk as it was, one after the call reports
            // failure for work that was done. The second is the harder case, as the run then has
            // to cope with a change it was told did not happen.
            for (const auto when :
                 {FaultyFileSystem::When::Before, FaultyFileSystem::When::After}) {
                QTest::addRow(
                    "%s, overwrite %s, fault %s", move ? "move" : "copy", overwrite ? "on" : "off",
                    when == FaultyFileSystem::When::Before ? "before the call" : "after the call")
                    << move << overwrite << when;
            }
        }
    }
}

void TestSiftRun::stopsCleanlyAtAnyFault()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(FaultyFileSystem::When, when);

    // A new folder, an existing folder, a clash, a name that goes straight into the
    // destination and a hard link to a file already sorted.
    const QByteArrayList names{"apple", "Avocado", "banana", ".dot", "cherry"};
    const Files destinationBefore{{"B/", ""}, {"B/banana", "old banana\n"}, {"C/", ""}};

    // Builds the same tree for each root, so that the number of calls counted in the clean run
    // holds for the runs with a fault. Cherry is written in the destination and linked into the
    // source, which makes the two names one file.
    const auto prepare = [&](const ByteNamedTempDir &root) {
        makeTree(pathOf(root), Files{{"src/", ""}, {"dest/", ""}});
        Files sourceFiles;
        for (const QByteArray &name : names) {
            if (name != "cherry")
                sourceFiles.insert(name, contentOf(name));
        }
        makeTree(pathOf(root) + "/src", sourceFiles);
        makeTree(pathOf(root) + "/dest", destinationBefore);
        writeFile(pathOf(root) + "/dest/C/cherry", contentOf("cherry"));
        QCOMPARE(::link((pathOf(root) + "/dest/C/cherry").constData(),
                        (pathOf(root) + "/src/cherry").constData()),
                 0);
    };
    // The request has to be made anew for each root, since it holds full paths. Mode and overwrite
    // come from the row.
    const auto requestIn = [&](const ByteNamedTempDir &root) {
        return requestFor(names, pathOf(root) + "/src", pathOf(root) + "/dest", move, overwrite);
    };

    // The whole run once, to know its calls and its log.
    ByteNamedTempDir cleanRoot;
    prepare(cleanRoot);
    // With 0 as the call to fail, no call does: the calls are numbered from 1. The run only counts
    // them.
    FaultyFileSystem counting(0, when);
    RecordingObserver cleanObserver;
    const Outcome clean = runSift(counting, cleanObserver, requestIn(cleanRoot));
    QCOMPARE(clean.result.outcome, SiftOutcome::Completed);
    const qsizetype callCount = counting.calls();
    // Guards the loop below, which would pass without testing anything if the calls were not
    // counted.
    QVERIFY(callCount > 10);
    QString cleanLog = clean.log;
    // Each run has a temporary root of its own, so the roots are replaced by one word before logs
    // are compared.
    cleanLog.replace(displayName(pathOf(cleanRoot)), QStringLiteral("ROOT"));

    // One run for each call of the clean run, each on a fresh tree. Up to the fault a run makes
    // the same calls as the clean one, so each failAt in this range is reached and the run has to
    // fail.
    for (qsizetype failAt = 1; failAt <= callCount; ++failAt) {
        const QByteArray row = "fault at call " + QByteArray::number(failAt);
        ByteNamedTempDir root;
        prepare(root);
        FaultyFileSystem faulty(failAt, when);
        RecordingObserver observer;
        const Outcome outcome = runSift(faulty, observer, requestIn(root));

        QVERIFY2(outcome.result.outcome == SiftOutcome::Failed, row);
        // The injected error number is worked out from failAt, so this shows that the message
        // tells of the fault itself and not of a later error met while cleaning up.
        QCOMPARE(observer.messages,
                 QStringList{failureMessage(FaultyFileSystem::injectedNumber(failAt))});
        QCOMPARE(observer.finished, 0);

        // The log is the clean run's up to the failing file: nothing after it, and no
        // placement line for the failing file itself.
        QString log = outcome.log;
        log.replace(displayName(pathOf(root)), QStringLiteral("ROOT"));
        // Being the start of the clean log is not enough, as that could stop in the middle of a
        // line; the next check asks for a line break at the end. An empty log is fine for a fault
        // at the first file.
        QVERIFY2(cleanLog.startsWith(log), row);
        QVERIFY2(log.isEmpty() || log.endsWith(QStringLiteral("\r\n")), row);
        // The last file announced is the one that failed. Taking the last element needs at least
        // one, so even a fault at call 1 has to come after the first fileStarting.
        const qsizetype failing = observer.started.last();
        const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Files finish with one line each, placed or skipped, and folder lines are left out of the
        // count. If the file at index 2 fails, there have to be two such lines, for the files 0
        // and 1; a third would report the failing file as done.
        const qsizetype entries =
            std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
                return !line.startsWith(QStringLiteral("[+] Folder => "));
            });
        QVERIFY2(entries == failing, row);

        const Files after = snapshot(pathOf(root));
        // Goes by the last part of each path, in whichever folder it lies. For a top-level entry
        // such as "src", lastIndexOf gives -1 and the part starts at 0, which is the whole name.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            const QByteArray path = it.key().endsWith('/') ? it.key().chopped(1) : it.key();
            QVERIFY2(!path.mid(path.lastIndexOf('/') + 1).startsWith(".ordwick-"),
                     row + ": left behind " + it.key());
        }
        // Every file is there with its bytes: once when moving, in the source still when
        // copying; a placed copy is whole. The old banana goes only when overwrite
        // replaced it, and the hard-linked cherry is never touched.
        for (const QByteArray &name : names) {
            const QByteArray content = contentOf(name);
            const QByteArray inSource = "src/" + name;
            // The path where the file belongs: Avocado gives "dest/A/Avocado", while .dot has no
            // letter folder and lies directly in dest.
            const QByteArray sorted =
                name == ".dot" ? "dest/.dot" : "dest/" + name.left(1).toUpper() + '/' + name;
            // Counts the places that hold the right bytes, 0 to 2. For a move 1 is right at any
            // moment a run may stop: 0 would be a lost file and 2 a copy left beside its source. A
            // skipped banana also gives 1, as the file at its target holds the old bytes.
            const int found = (after.value(inSource) == content) + (after.value(sorted) == content);
            if (name == "cherry")
                QVERIFY2(found == 2, row + ": " + name);
            else if (move)
                QVERIFY2(found == 1, row + ": " + name);
            else
                QVERIFY2(after.value(inSource) == content, row + ": " + name);
            // If there is a file at the target it has to be whole, which catches a copy broken off
            // halfway. Banana is left out because the old file may rightly be there; it has its
            // own check below.
            if (name != "banana" && after.contains(sorted))
                QVERIFY2(after.value(sorted) == content, row + ": " + name);
        }
        // With overwrite off, only the old content will do. With it on, either is right depending
        // on where the fault struck, but a missing or mixed file is not.
        const QByteArray banana = after.value("dest/B/banana");
        QVERIFY2(banana == "old banana\n" || (overwrite && banana == contentOf("banana")), row);
    }
}

// The service keeps folders open while a run lasts; once it ends, however it ends,
// none stays open, or the volume could not be unmounted while the window is open.
void TestSiftRun::leavesNoFolderOpen_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("fails");
    QTest::newRow("moved across devices") << true << false;
    QTest::newRow("copied across devices") << false << false;
    QTest::newRow("stopped by a failure") << true << true;
}

void TestSiftRun::leavesNoFolderOpen()
{
    QFETCH(bool, move);
    QFETCH(bool, fails);
    // Two devices are needed because a move within one is a plain rename. The volume is large
    // enough that space plays no part here.
    const AcrossDevices folders("size=64m");
    if (!folders.skipReason.isEmpty())
        QSKIP(qPrintable(folders.skipReason));
    const QByteArray &source = folders.source;
    const QByteArray &destination = folders.destination;
    makeTree(source, Files{{"apple", contentOf("apple")},
                           {"avocado", contentOf("avocado")},
                           {"banana", contentOf("banana")}});
    // The run has moved apple and avocado by the time it fails at the file B, so it ends with
    // folders already used and not at its very start.
    if (fails)
        makeTree(destination, Files{{"B", "a file where a letter folder must go"}});

    // The file system object is still alive during the checks below. The folders therefore have to
    // be closed by the end of the run and not by the object's destructor.
    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer,
                requestFor({"apple", "avocado", "banana"}, source, destination, move, false));
    QCOMPARE(outcome.result.outcome, fails ? SiftOutcome::Failed : SiftOutcome::Completed);

    QStringList open;
    // Linux lists the open descriptors of the process here as links to what they are open on.
    // Collecting the paths, instead of counting them, makes a failure name the folder that stayed
    // open.
    for (const QFileInfo &entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList()) {
        const QByteArray target = QFile::encodeName(entry.symLinkTarget());
        if (target.startsWith(source) || target.startsWith(destination))
            open << QString::fromLocal8Bit(target);
    }
    QCOMPARE(open, QStringList());
    // Without flags the unmount is refused while anything on the volume is in use, so this
    // confirms the list above in the way a user would notice it.
    QCOMPARE(::umount2(destination.constData(), 0), 0);
}

void TestSiftRun::movesAcrossDevices()
{
    // Half the size of the largest file below: 256 KiB of volume against 512 KiB of cherry, with
    // room enough for the two small files before it.
    const AcrossDevices folders("size=256k");
    if (!folders.skipReason.isEmpty())
        QSKIP(qPrintable(folders.skipReason));
    const QByteArray &source = folders.source;
    const QByteArray &destination = folders.destination;

    const QByteArray big(512 * 1024, 'x');
    makeTree(
        source,
        Files{{"apple", contentOf("apple")}, {"banana", contentOf("banana")}, {"cherry", big}});
    const QByteArray applePath = source + "/apple";
    QCOMPARE(::chmod(applePath.constData(), 0640), 0);
    // Access and modification time, both set to a fixed moment long past. A copy that did not
    // carry the times over would have the time of the test instead.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, applePath.constData(), times, 0), 0);
    makeTree(destination, Files{{"B/", ""}, {"B/banana", "old banana\n"}});

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer,
                requestFor({"apple", "banana", "cherry"}, source, destination, true, true));

    // The file too big for the tmpfs stops the run, with disk full, leaving no partial copy.
    QCOMPARE(observer.messages, QStringList{failureMessage(ErrDiskFull)});
    // The folder C is made before cherry is copied, so its line is in the log and the empty folder
    // stays, but there is no line for cherry. The empty string stands for the final line break.
    QCOMPARE(outcome.log, expectedLog({"[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/",
                                       "[+] SRC/banana => DEST/B/ (overwritten)",
                                       "[+] Folder => DEST/c", QString()},
                                      source, destination));
    QCOMPARE(snapshot(destination), (Files{{"A/", ""},
                                           {"A/apple", contentOf("apple")},
                                           {"B/", ""},
                                           {"B/banana", contentOf("banana")},
                                           {"C/", ""}}));
    // The source of a move may go only once its copy is complete, so cherry is still here with all
    // its bytes.
    QCOMPARE(snapshot(source), (Files{{"cherry", big}}));
    struct stat status;
    QCOMPARE(::stat((destination + "/A/apple").constData(), &status), 0);
    // Mode and modification time have to come along when a move is really a copy and a delete. The
    // mask removes the file type, which st_mode holds beside the permissions.
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
    QCOMPARE(status.st_mtim.tv_sec, time_t(1000000000));
}

void TestSiftRun::namesOfOneFileMoveAcrossDevices_data()
{
    QTest::addColumn<QByteArrayList>("names");
    // For each name, the earlier name it is a second name of, or -1.
    QTest::addColumn<QList<int>>("linkOf");
    QTest::newRow("one letter folder") << QByteArrayList{"apple", "avocado"} << QList<int>{-1, 0};
    QTest::newRow("a file between")
        << QByteArrayList{"apple", "apricot", "avocado"} << QList<int>{-1, -1, 0};
    // The first move into B finishes the batch before it; the names of banana's file
    // then wait in one batch bound for B and A.
    QTest::newRow("two letter folders")
        << QByteArrayList{"apple", "banana", "avocado"} << QList<int>{-1, -1, 1};
}

// Names of one file (hard links) each move whole: deleting one name changes the file's
// status, which must not read as another program saving it anew.
void TestSiftRun::namesOfOneFileMoveAcrossDevices()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QList<int>, linkOf);
    const AcrossDevices folders("size=1m");
    if (!folders.skipReason.isEmpty())
        QSKIP(qPrintable(folders.skipReason));
    const QByteArray &source = folders.source;
    const QByteArray &destination = folders.destination;
    Files placed;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray path = source + '/' + names[i];
        // The first name of a file is written and later ones are linked to it, so an entry of
        // linkOf has to point to an earlier index.
        if (linkOf[i] < 0)
            makeTree(source, Files{{names[i], contentOf(names[i])}});
        else
            QCOMPARE(::link((source + '/' + names[linkOf[i]]).constData(), path.constData()), 0);
        const QByteArray folder = names[i].left(1).toUpper();
        placed.insert(folder + '/', "");
        // A second name has the content of the file it links to: for linkOf {-1, -1, 1} the third
        // name takes the content of names[1]. Only bytes are compared, so whether the names are
        // still links to one file after the move is left open.
        placed.insert(folder + '/' + names[i], contentOf(names[linkOf[i] < 0 ? i : linkOf[i]]));
    }

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, true, false));

    QCOMPARE(observer.messages, QStringList());
    QCOMPARE(outcome.result.outcome, SiftOutcome::Completed);
    // Each name counts as a moved file of its own, even where two of them are one file on disk.
    QCOMPARE(outcome.result.tally.moved, names.size());
    QCOMPARE(snapshot(source), Files());
    QCOMPARE(snapshot(destination), placed);
}

// A letter folder renamed away while its moves wait in a batch: the moves of the batch
// before it finish, its own stay at the source, and the run stops with the failure
// instead of reporting them done.
void TestSiftRun::letterFolderRenamedAwayWhileItsBatchWaitsKeepsItsMoves()
{
    const AcrossDevices folders("size=1m");
    if (!folders.skipReason.isEmpty())
        QSKIP(qPrintable(folders.skipReason));
    const QByteArray &source = folders.source;
    const QByteArray &destination = folders.destination;
    // Names whose letter folders come back in the list, as a sorted list does where a
    // first character is folded (ı after z, into I).
    const QByteArrayList names{"apple", "banana", "avocado", "cherry"};
    Files files;
    for (const QByteArray &name : names)
        files.insert(name, contentOf(name));
    makeTree(source, files);

    // Before cherry: banana and avocado wait in one batch, into B and A.
    class RenamingObserver : public RecordingObserver
    {
    public:
        explicit RenamingObserver(QByteArray destination) : m_destination(destination) {}
        void fileStarting(qsizetype index) override
        {
            // The recording goes on as before, so the lists of the base class stay right.
            RecordingObserver::fileStarting(index);
            // Index 3 is cherry. Its letter folder differs from the two waiting ones, and it has
            // not been touched yet when the folder A is renamed.
            if (index == 3)
                QCOMPARE(::rename((m_destination + "/A").constData(),
                                  (m_destination + "/A-gone").constData()),
                         0);
        }

    private:
        QByteArray m_destination;
    };
    PosixFileSystem fileSystem;
    RenamingObserver observer(destination);
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, true, false));

    // The batch works in the letter folders it holds open, wherever they were renamed to:
    // avocado's copy and its name are synced in A-gone before its source goes.
    QCOMPARE(observer.messages, QStringList());
    QCOMPARE(outcome.result.outcome, SiftOutcome::Completed);
    // The log keeps the name the folder had when avocado was placed, "DEST/A/", although the file
    // is now found in A-gone. A is not made again, so three folders are counted.
    QCOMPARE(outcome.log,
             expectedLog(QStringList{"[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/",
                                     "[+] Folder => DEST/b", "[+] SRC/banana => DEST/B/",
                                     "[+] SRC/avocado => DEST/A/", "[+] Folder => DEST/c",
                                     "[+] SRC/cherry => DEST/C/"} +
                             summary({" Files moved: 4", " Folders created: 3"}),
                         source, destination));
    QCOMPARE(snapshot(source), Files());
    QCOMPARE(snapshot(destination), (Files{{"A-gone/", ""},
                                           {"A-gone/apple", contentOf("apple")},
                                           {"A-gone/avocado", contentOf("avocado")},
                                           {"B/", ""},
                                           {"B/banana", contentOf("banana")},
                                           {"C/", ""},
                                           {"C/cherry", contentOf("cherry")}}));
}

void TestSiftRun::countsBeyondSixteenBits()
{
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    QByteArrayList names;
    // 33000 is just past 32767, the largest number a signed 16-bit counter holds. The names all
    // begin with f and the files are empty, which keeps the run to one letter folder and little
    // data.
    for (int i = 0; i < 33000; ++i) {
        names.append("f" + QByteArray::number(i));
        writeFile(source + '/' + names.last(), QByteArray());
    }

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, true, false));

    QCOMPARE(outcome.result.outcome, SiftOutcome::Completed);
    QCOMPARE(outcome.result.tally, (SiftTally{33000, 0, 0, 0, 1}));
    QCOMPARE(observer.startedWith, qsizetype(33000));
    // The indexes given to the observer have to pass the same limit as the counters. The last one
    // is one less than the count, as they start at 0.
    QCOMPARE(observer.started.last(), qsizetype(32999));
    QVERIFY(outcome.log.endsWith(QStringLiteral(" Files moved: 33000\r\n Folders created: 1")));
    // One line per file, the folder line, the banner and two counters; the last break is trimmed.
    QCOMPARE(outcome.log.count(QStringLiteral("\r\n")), qsizetype(33000 + 1 + 3 + 2 - 1));
}

void TestSiftRun::letterFolderVanishingMidRunIsMadeAgain_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("move") << true;
    QTest::newRow("copy") << false;
}

void TestSiftRun::letterFolderVanishingMidRunIsMadeAgain()
{
    QFETCH(bool, move);
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    makeTree(source, Files{{"apple", contentOf("apple")},
                           {"avocado", contentOf("avocado")},
                           {"apricot", contentOf("apricot")}});

    // A file system under which the letter folder is taken away after apple was placed in it; the
    // tree at the end shows it as A-taken.
    VanishingFolderFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer,
                requestFor({"apple", "avocado", "apricot"}, source, destination, move, false));

    QCOMPARE(observer.messages, QStringList());
    const QString verb = move ? QStringLiteral("moved") : QStringLiteral("copied");
    // The second folder line for the same letter is right here: avocado finds the folder gone and
    // has it made anew, and apricot then uses it. Two folders are therefore counted for one
    // letter.
    QCOMPARE(outcome.log,
             expectedLog(QStringList{"[+] Folder => DEST/a", "[+] SRC/apple => DEST/A/",
                                     "[+] Folder => DEST/a", "[+] SRC/avocado => DEST/A/",
                                     "[+] SRC/apricot => DEST/A/"} +
                             summary({" Files " + verb + ": 3", " Folders created: 2"}),
                         source, destination));
    // Apple is still whole in the folder that was taken away, and the run does not place it a
    // second time.
    QCOMPARE(snapshot(destination), (Files{{"A-taken/", ""},
                                           {"A-taken/apple", contentOf("apple")},
                                           {"A/", ""},
                                           {"A/apricot", contentOf("apricot")},
                                           {"A/avocado", contentOf("avocado")}}));
}

void TestSiftRun::unfinishedMovesAreLoggedOnceFinished_data()
{
    // The failing move is counted from 0 and -1 means none. Move 2 is banana, the first in the
    // folder B, so apple and avocado are finished; move 3 is blueberry, so banana is finished as
    // well.
    QTest::addColumn<int>("failingMove");
    QTest::addColumn<int>("finished");
    QTest::newRow("every move finished") << -1 << 5;
    QTest::newRow("the first of a batch fails") << 2 << 2;
    QTest::newRow("the second of a batch fails") << 3 << 3;
}

// The log and the counts of a run whose moves finish in batches are those of a run whose
// moves finish one by one; where finishing a batch fails, they hold exactly the moves
// finished before it, as on disk, and the run stops with that one failure.
void TestSiftRun::unfinishedMovesAreLoggedOnceFinished()
{
    QFETCH(int, failingMove);
    QFETCH(int, finished);
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    const QByteArrayList names{"apple", "avocado", "banana", "blueberry", "cherry"};
    Files files;
    for (const QByteArray &name : names)
        files.insert(name, contentOf(name));
    makeTree(source, files);

    BatchingFileSystem fileSystem(failingMove);
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, true, false));

    // The full log of a run without a failure. The failing rows expect its beginning, so the order
    // of the lines matters to them too.
    const QStringList lines{"[+] Folder => DEST/a",       "[+] SRC/apple => DEST/A/",
                            "[+] SRC/avocado => DEST/A/", "[+] Folder => DEST/b",
                            "[+] SRC/banana => DEST/B/",  "[+] SRC/blueberry => DEST/B/",
                            "[+] Folder => DEST/c",       "[+] SRC/cherry => DEST/C/"};
    Files placed;
    Files left;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray &name = names[i];
        // The names are finished in list order, so a single number divides them: those before it
        // are in their folders, and the rest, the failing one included, are still in the source.
        if (i < finished)
            placed.insert(name.left(1).toUpper() + '/' + name, contentOf(name));
        else
            left.insert(name, contentOf(name));
    }
    if (failingMove < 0) {
        QCOMPARE(observer.messages, QStringList());
        QCOMPARE(outcome.log,
                 expectedLog(lines + summary({" Files moved: 5", " Folders created: 3"}), source,
                             destination));
        QCOMPARE(outcome.result.tally, (SiftTally{5, 0, 0, 0, 3}));
        // Adds the folders themselves, which the loop above leaves out. All three exist here; in
        // the failing rows C was not made.
        placed.insert({{"A/", ""}, {"B/", ""}, {"C/", ""}});
    } else {
        QCOMPARE(observer.messages, QStringList{failureMessage(ErrDiskFull)});
        QCOMPARE(outcome.result.outcome, SiftOutcome::Failed);
        // The two extra lines are the folder lines for a and b. With 2 finished moves that is four
        // lines, ending at the folder line for b; with 3 it is five, ending at banana. The sum
        // holds only while the failing move lies in B.
        const QString entries =
            expectedLog(lines.first(finished + 2) + QStringList{QString()}, source, destination);
        QCOMPARE(outcome.log, entries);
        // The caret stands before the last line break, two characters from the end, at the end of
        // the last entry that was really done.
        QCOMPARE(outcome.caret, entries.size() - 2);
        QCOMPARE(outcome.result.tally, (SiftTally{finished, 0, 0, 0, 2}));
        placed.insert({{"A/", ""}, {"B/", ""}});
    }
    QCOMPARE(snapshot(destination), placed);
    QCOMPARE(snapshot(source), left);
}

void TestSiftRun::refusesTheSystemsFolders_data()
{
    // Each side as written; "TMP" stands for a temporary folder, "TMP/usr-link" for a
    // link in it to /usr.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("destination");
    QTest::addColumn<bool>("move");
    // The folder the message should name, in the same spelling as in the request.
    QTest::addColumn<QByteArray>("refused");
    // As the window starts: "/" on both sides, Move chosen.
    QTest::newRow("into the root")
        << QByteArray("TMP") << QByteArray("/") << true << QByteArray("/");
    // Compared as text this path would pass, since it begins with /tmp. The lower-case tmp in it
    // is not the placeholder, so the test leaves it alone.
    QTest::newRow("into /etc through ..")
        << QByteArray("TMP") << QByteArray("/tmp/../etc") << true << QByteArray("/tmp/../etc");
    QTest::newRow("into /var/log")
        << QByteArray("TMP") << QByteArray("/var/log") << false << QByteArray("/var/log");
    QTest::newRow("from the root")
        << QByteArray("/") << QByteArray("TMP") << false << QByteArray("/");
    // The link lies in a temporary folder and only its target is a system folder, so the run has
    // to look where it leads. The message still names the link, as that is what the user entered.
    QTest::newRow("from a link to /usr")
        << QByteArray("TMP/usr-link") << QByteArray("TMP") << false << QByteArray("TMP/usr-link");
    QTest::newRow("from /usr/bin")
        << QByteArray("/usr/bin") << QByteArray("TMP") << false << QByteArray("/usr/bin");
}

// Refused before any file is looked at: the service given fails its very first call, so
// a run that went ahead would stop there having done nothing either way.
void TestSiftRun::refusesTheSystemsFolders()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, destination);
    QFETCH(bool, move);
    QFETCH(QByteArray, refused);
    ByteNamedTempDir tmpDir;
    const QByteArray tmp = pathOf(tmpDir);
    QVERIFY(::symlink("/usr", (tmp + "/usr-link").constData()) == 0);
    // QFETCH gives local copies, so the placeholders can be replaced in place. Rows without TMP on
    // a side stay as they are.
    source.replace("TMP", tmp);
    destination.replace("TMP", tmp);
    refused.replace("TMP", tmp);
    // A name that stands in none of the source folders: even a copy would find nothing.
    const QByteArrayList names{"ordwick-no-such-file.txt"};
    SiftRequest request = requestFor(names, source, destination, move, false);

    FaultyFileSystem fileSystem(1, FaultyFileSystem::When::Before);
    RecordingObserver observer;
    const Outcome outcome = runSift(fileSystem, observer, request, QStringLiteral("earlier text"));
    QCOMPARE(outcome.result.outcome, SiftOutcome::Refused);
    QCOMPARE(observer.messages.size(), 1);
    // The message has to begin with the folder as it was written: for the second row "/tmp/../etc
    // is ", not the path it leads to.
    QVERIFY2(observer.messages[0].startsWith(QString::fromUtf8(refused) + QStringLiteral(" is ")),
             qPrintable(observer.messages[0]));
    QVERIFY2(observer.messages[0].contains(QStringLiteral("a folder of the operating system")),
             qPrintable(observer.messages[0]));
    // No call at all, so the refusal comes before the file system is asked about anything. The log
    // and the observer's start count below show that the run did not begin either.
    QCOMPARE(fileSystem.calls(), qsizetype(0));
    QCOMPARE(outcome.log, QStringLiteral("earlier text"));
    QCOMPARE(observer.startedWith, qsizetype(-1));
    QCOMPARE(observer.finished, 0);
    QCOMPARE(snapshot(tmp), (Files{{"usr-link", "-> /usr"}}));
}

// The users' own temporary folder is no system folder, though it lies in /var.
void TestSiftRun::siftsInVarTmp()
{
    // The X letters are filled in by Qt to make the name unique, and the folder is removed again
    // with the object. It is made in /var/tmp by name because the usual temporary folder may be
    // somewhere else.
    QTemporaryDir tmp(QStringLiteral("/var/tmp/ordwick-test-XXXXXX"));
    QVERIFY(tmp.isValid());
    const QByteArray root = QFile::encodeName(tmp.path());
    makeTree(root, Files{{"src/", {}}, {"src/kiwi", "k"}, {"dst/", {}}});
    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome = runSift(
        fileSystem, observer, requestFor({"kiwi"}, root + "/src", root + "/dst", true, false));
    QCOMPARE(outcome.result.outcome, SiftOutcome::Completed);
    QCOMPARE(observer.messages, QStringList());
    // The emptied source folder stays: a move takes the files out of it and not the folder.
    QCOMPARE(snapshot(root),
             (Files{{"src/", {}}, {"dst/", {}}, {"dst/K/", {}}, {"dst/K/kiwi", "k"}}));
}

void TestSiftRun::leavesTheRunsOwnTemporaryFiles_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    for (const bool move : {true, false}) {
        for (const bool overwrite : {false, true})
            QTest::addRow("%s%s", move ? "move" : "copy", overwrite ? ", overwrite" : "")
                << move << overwrite;
    }
}

// Named in the request (as a list made before them, or by another caller, would name
// them), a pulled card's unfinished copy and the earlier version of a replaced file stay
// where they are, logged as skipped; the files beside them are sifted.
void TestSiftRun::leavesTheRunsOwnTemporaryFiles()
{
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    // The two names begin with ".ordwick-", the same start that the fault test looks for when it
    // checks that nothing was left behind. Going by the first character alone, they would be
    // placed straight in the destination like any other name with a leading dot.
    const Files before{{".ordwick-Ab3xY9.part", "half a video"},
                       {".ordwick-k2LmN0.old", "the only earlier version"},
                       {"kiwi", "k"}};
    makeTree(source, before);

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const QByteArrayList names{".ordwick-Ab3xY9.part", ".ordwick-k2LmN0.old", "kiwi"};
    const Outcome outcome =
        runSift(fileSystem, observer, requestFor(names, source, destination, move, overwrite));
    QCOMPARE(outcome.result.outcome, SiftOutcome::Completed);
    QCOMPARE(observer.messages, QStringList());
    // Both are skipped although nothing of their name is in the destination, so it is the name
    // itself that decides, with overwrite on as well as off.
    QCOMPARE(outcome.result.tally.skipped, 2);
    QCOMPARE(outcome.result.tally.foldersCreated, 1);
    // The sum is used because kiwi counts as moved in one mode and as copied in the other; either
    // way it is the only file placed, and K the only folder made.
    QCOMPARE(outcome.result.tally.moved + outcome.result.tally.copied, 1);
    Files left = before;
    if (move)
        left.remove("kiwi");
    QCOMPARE(snapshot(source), left);
    QCOMPARE(snapshot(destination), (Files{{"K/", {}}, {"K/kiwi", "k"}}));
}

void TestSiftRun::fileGoneSinceListedWhoseNameIsTaken_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("acrossDevices");
    QTest::addColumn<bool>("taken");
    // All three choices are combined, since a copy, a rename and a move across devices may each
    // notice a missing file at a different point. That gives 8 rows, 4 of them in need of a tmpfs.
    for (const bool acrossDevices : {false, true}) {
        for (const bool move : {true, false}) {
            for (const bool taken : {true, false})
                QTest::addRow("%s%s, name %s", move ? "move" : "copy",
                              acrossDevices ? " across devices" : "", taken ? "taken" : "free")
                    << move << acrossDevices << taken;
        }
    }
}

// Listed, then deleted before the run came to it. With overwrite off a file of its name
// in the letter folder is all the run needs to know: it is skipped, whatever the mode;
// where the name is free the run stops with the missing file.
void TestSiftRun::fileGoneSinceListedWhoseNameIsTaken()
{
    QFETCH(bool, move);
    QFETCH(bool, acrossDevices);
    QFETCH(bool, taken);
    // Empty unless the row needs two devices, so the other rows also run without root. It has to
    // live to the end of the test, as the folders are gone with it.
    std::optional<AcrossDevices> devices;
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    QByteArray source = pathOf(sourceDir);
    QByteArray destination = pathOf(destinationDir);
    if (acrossDevices) {
        devices.emplace("size=4m");
        if (!devices->skipReason.isEmpty())
            QSKIP(qPrintable(devices->skipReason));
        source = devices->source;
        destination = devices->destination;
    }
    // The missing file is simply not created; its name is in the request all the same, and comes
    // first so that the run meets it before it has done anything else.
    makeTree(source, Files{{"kiwi", "k"}, {"lime", "l"}});
    const Files placed = taken ? Files{{"G/", {}}, {"G/gone.txt", "already there"}} : Files{};
    makeTree(destination, placed);

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    const Outcome outcome =
        runSift(fileSystem, observer,
                requestFor({"gone.txt", "kiwi", "lime"}, source, destination, move, false));
    // With the name free there is nothing to skip for, so the run stops at its first file, and
    // kiwi and lime stay in the source even in a move.
    if (!taken) {
        QCOMPARE(outcome.result.outcome, SiftOutcome::Failed);
        QCOMPARE(observer.messages, QStringList{failureMessage(53)});
        QCOMPARE(snapshot(source), (Files{{"kiwi", "k"}, {"lime", "l"}}));
        return;
    }
    QCOMPARE(observer.messages, QStringList());
    QCOMPARE(outcome.result.outcome, SiftOutcome::Completed);
    const QString moved =
        move ? QStringLiteral(" Files moved: 2") : QStringLiteral(" Files copied: 2");
    // The skip line is the same as for a file that does exist, and the run goes on to the two
    // after it. G was there already, so only K and L count as made.
    QCOMPARE(outcome.log,
             expectedLog(QStringList{"[!] SRC/gone.txt exists => DEST/G/ (skipped)",
                                     "[+] Folder => DEST/k", "[+] SRC/kiwi => DEST/K/",
                                     "[+] Folder => DEST/l", "[+] SRC/lime => DEST/L/"} +
                             summary({moved, " Files skipped: 1", " Folders created: 2"}),
                         source, destination));
    QCOMPARE(outcome.result.tally.skipped, 1);
    Files after = placed;
    after.insert("K/", {});
    after.insert("K/kiwi", "k");
    after.insert("L/", {});
    after.insert("L/lime", "l");
    QCOMPARE(snapshot(destination), after);
    QCOMPARE(snapshot(source), move ? Files() : (Files{{"kiwi", "k"}, {"lime", "l"}}));
}

// A preview of each case changes nothing on disk and logs, line for line, what the real
// run then logs and does.
void TestSiftRun::previewAgreesWithTheRun()
{
    QFETCH(QByteArrayList, names);
    QFETCH(Files, destinationBefore);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);
    QFETCH(QStringList, lines);
    QFETCH(SiftTally, tally);
    QFETCH(Files, destinationAfter);

    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    const QByteArray source = pathOf(sourceDir);
    const QByteArray destination = pathOf(destinationDir);
    Files sourceBefore;
    for (const QByteArray &name : names)
        sourceBefore.insert(name, contentOf(name));
    makeTree(source, sourceBefore);
    makeTree(destination, destinationBefore);

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    SiftRequest request = requestFor(names, source, destination, move, overwrite);
    // Only this flag differs between the two runs. The preview has to come first, because after
    // the real run the source files of a move would be gone.
    request.dryRun = true;
    const Outcome preview = runSift(fileSystem, observer, request);
    QCOMPARE(preview.result.outcome, SiftOutcome::Completed);
    // The preview counts what would be done: a new folder adds to foldersCreated although, as the
    // next two checks show, none has been made.
    QCOMPARE(preview.result.tally, tally);
    QCOMPARE(snapshot(source), sourceBefore);
    QCOMPARE(snapshot(destination), destinationBefore);

    request.dryRun = false;
    const Outcome real = runSift(fileSystem, observer, request);
    // One observer serves both runs, so this covers the preview as well.
    QCOMPARE(observer.messages, QStringList());
    // Split into lines because Qt Test names the first differing index of two lists, which is
    // easier to read than two long texts. The check after it ties the log to the expected lines,
    // so that both cannot be wrong in the same way.
    QCOMPARE(real.log.split(QStringLiteral("\r\n")), preview.log.split(QStringLiteral("\r\n")));
    QCOMPARE(real.log, expectedLog(lines, source, destination));
    QCOMPARE(snapshot(destination), destinationAfter);
}

// The preview, too, finds the file at the target to be the source itself, however it is.
void TestSiftRun::previewSparesTheSourceItself()
{
    QFETCH(QString, kind);
    QFETCH(bool, move);
    QFETCH(bool, overwrite);

    ByteNamedTempDir root;
    const QByteArray destination = pathOf(root) + "/sorted";
    QByteArray source = pathOf(root) + "/pics";
    makeTree(pathOf(root), Files{{"sorted/", ""}, {"sorted/X/", ""}, {"pics/", ""}});
    const QByteArray placed = destination + "/X/x.txt";
    const QByteArray original = source + "/x.txt";
    const QByteArray content = contentOf("x.txt");
    if (kind == "source folder is the letter folder") {
        // Changed before yak.txt is written below, so that file, too, lies in the letter folder X
        // when this is the source.
        source = destination + "/X";
        writeFile(placed, content);
    } else if (kind == "hard link") {
        writeFile(original, content);
        QCOMPARE(::link(original.constData(), placed.constData()), 0);
    } else if (kind == "destination links to the source") {
        writeFile(original, content);
        QCOMPARE(::symlink(original.constData(), placed.constData()), 0);
    } else {
        writeFile(placed, content);
        QCOMPARE(::symlink(placed.constData(), original.constData()), 0);
    }
    // A second file that the run does place, so that a preview that placed it would show.
    writeFile(source + "/yak.txt", "y");
    // Taken from the disk and not written out by hand, as the four kinds differ in their links. It
    // has to come after the last file is created.
    const Files before = snapshot(pathOf(root));

    PosixFileSystem fileSystem;
    RecordingObserver observer;
    SiftRequest request = requestFor({"x.txt", "yak.txt"}, source, destination, move, overwrite);
    request.dryRun = true;
    const Outcome preview = runSift(fileSystem, observer, request);
    QCOMPARE(snapshot(pathOf(root)), before);
    request.dryRun = false;
    const Outcome real = runSift(fileSystem, observer, request);
    QCOMPARE(observer.messages, QStringList());
    QCOMPARE(real.log.split(QStringLiteral("\r\n")), preview.log.split(QStringLiteral("\r\n")));
    // The first check makes sure that both logs agree on a skip and not on something else. The
    // second needs yak.txt: its folder Y does not exist yet, so both runs have to have logged
    // making one.
    QVERIFY(real.log.contains(QStringLiteral("/x.txt exists => ")));
    QVERIFY(real.log.contains(QStringLiteral("[+] Folder => ")));
}

// A listed file gone before the run reaches it, on one device and across two: the preview
// skips it or fails at it as the real run then does, with the same lines and message.
void TestSiftRun::previewForeseesAFileGone()
{
    QFETCH(bool, move);
    QFETCH(bool, acrossDevices);
    QFETCH(bool, taken);
    std::optional<AcrossDevices> devices;
    ByteNamedTempDir sourceDir;
    ByteNamedTempDir destinationDir;
    QByteArray source = pathOf(sourceDir);
    QByteArray destination = pathOf(destinationDir);
    if (acrossDevices) {
        devices.emplace("size=4m");
        if (!devices->skipReason.isEmpty())
            QSKIP(qPrintable(devices->skipReason));
        source = devices->source;
        destination = devices->destination;
    }
    makeTree(source, Files{{"kiwi", "k"}, {"lime", "l"}});
    if (taken)
        makeTree(destination, Files{{"G/", {}}, {"G/gone.txt", "already there"}});
    // Read back from the disk so that the rows with the name free and those with it taken can
    // share the checks after the preview.
    const Files sourceBefore = snapshot(source);
    const Files destinationBefore = snapshot(destination);

    PosixFileSystem fileSystem;
    // Each run gets an observer of its own here, because the messages of the two are compared with
    // each other and a shared list could not tell them apart.
    RecordingObserver previewObserver;
    SiftRequest request =
        requestFor({"gone.txt", "kiwi", "lime"}, source, destination, move, false);
    request.dryRun = true;
    const Outcome preview = runSift(fileSystem, previewObserver, request);
    QCOMPARE(snapshot(source), sourceBefore);
    QCOMPARE(snapshot(destination), destinationBefore);
    RecordingObserver observer;
    request.dryRun = false;
    const Outcome real = runSift(fileSystem, observer, request);
    // Nothing is said of which outcome is right, only that both runs have the same one; the test
    // of the real run on the same rows settles the rest.
    QCOMPARE(preview.result.outcome, real.result.outcome);
    QCOMPARE(previewObserver.messages, observer.messages);
    QCOMPARE(preview.result.tally, real.result.tally);
    QCOMPARE(real.log.split(QStringLiteral("\r\n")), preview.log.split(QStringLiteral("\r\n")));
    // Keeps two empty logs from passing as equal. With the name taken, the folders for kiwi and
    // lime give such a line. With it free, the run ends at its first file, so the line can only be
    // that of gone.txt's own folder, logged before the file was found missing.
    QVERIFY(real.log.contains(QStringLiteral("[+] Folder => ")));
}

// Starts the tests with a QCoreApplication, so no display is needed. The include after it brings
// in the meta-object code for the test class, which moc writes to a .moc file when a Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSiftRun)
#include "tst_siftrun.moc"
