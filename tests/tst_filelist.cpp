/*
 * Checks the file list control: how a text given to setFileName changes its folder or its pattern,
 * and which names it then shows. Most tests build a small sample folder, point the list at it,
 * apply a text or change the disk, and compare names, folder and pattern. The list keeps state
 * between calls, so the order of the setFileName calls matters: the folder is set first, then the
 * pattern. Failures arrive as FsError and must leave the earlier state in place. Further tests
 * cover selection, odd bytes in names, large folders and when a new pattern may reuse the names
 * already read.
 */
#include "platform/controls/FileList.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"

#include "ByteNamedTempDir.h"
#include "TestFiles.h"

#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// a.jpg B.JPG c.png plain.txt, and sub/ holding x.jpg y.txt.
void makeSampleFolder(const ByteNamedTempDir &dir)
{
    // The upper-case B.JPG makes it visible whether matching and sorting ignore case.
    for (const char *name : {"a.jpg", "B.JPG", "c.png", "plain.txt"})
        makeFile(dir.filePath(name));
    makeFolder(dir.filePath("sub"));
    makeFile(dir.filePath("sub/x.jpg"));
    makeFile(dir.filePath("sub/y.txt"));
}

} // namespace

class TestFileList : public QObject
{
    Q_OBJECT
private slots:
    void startsInTheCurrentFolderWithEveryFile()
    {
        FileList list;
        // No text has been given yet, so the list falls back on the process's current folder and
        // the pattern for every file.
        QCOMPARE(list.folder(), currentFolder());
        QCOMPARE(list.pattern(), QStringLiteral("*.*"));
        QVERIFY(list.fileName().isEmpty());
    }

    void takesTheFileNameItIsGiven_data()
    {
        // "@" stands for the temporary folder the list shows before each text.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QList<QByteArray>>("names");

        // The order ignores case: a.jpg comes before B.JPG, although 'B' is a smaller byte than
        // 'a'.
        const QList<QByteArray> all{"a.jpg", "B.JPG", "c.png", "plain.txt"};
        const QList<QByteArray> jpegs{"a.jpg", "B.JPG"};
        const QList<QByteArray> inSub{"x.jpg", "y.txt"};
        QTest::newRow("wildcards become the pattern")
            << QByteArray("*.jpg") << QByteArray("@") << "*.jpg" << jpegs;
        QTest::newRow("a list of patterns")
            << QByteArray("*.png; *.JPG") << QByteArray("@") << "*.png; *.JPG"
            << QList<QByteArray>{"a.jpg", "B.JPG", "c.png"};
        // "?" takes exactly one character, so a.jpg, B.JPG and c.png match, while plain.txt has
        // five before its dot.
        QTest::newRow("question marks") << QByteArray("?.*") << QByteArray("@") << "?.*"
                                        << QList<QByteArray>{"a.jpg", "B.JPG", "c.png"};
        QTest::newRow("a folder keeps the pattern")
            << QByteArray("@/sub") << QByteArray("@/sub") << "*.*" << inSub;
        QTest::newRow("a folder with a trailing slash")
            << QByteArray("@/sub/") << QByteArray("@/sub") << "*.*" << inSub;
        // A relative text starts from the folder the list shows, so "sub" leads to "@/sub". As it
        // names an existing folder it changes the folder and is not taken as a pattern.
        QTest::newRow("a relative folder")
            << QByteArray("sub") << QByteArray("@/sub") << "*.*" << inSub;
        QTest::newRow("folder and pattern") << QByteArray("@/sub/*.txt") << QByteArray("@/sub")
                                            << "*.txt" << QList<QByteArray>{"y.txt"};
        QTest::newRow("relative folder and pattern")
            << QByteArray("./sub/*.JPG") << QByteArray("@/sub") << "*.JPG"
            << QList<QByteArray>{"x.jpg"};
        QTest::newRow("folder and nothing keeps the pattern")
            << QByteArray("@/sub/") << QByteArray("@/sub") << "*.*" << inSub;
        QTest::newRow("the root") << QByteArray("/") << QByteArray("/") << "*.*"
                                  << QList<QByteArray>{};
        // A name that is not a folder becomes the pattern itself, so it can list one file, or none
        // if nothing matches.
        QTest::newRow("a plain name lists that file alone")
            << QByteArray("plain.txt") << QByteArray("@") << "plain.txt"
            << QList<QByteArray>{"plain.txt"};
        QTest::newRow("a plain name, other case") << QByteArray("PLAIN.TXT") << QByteArray("@")
                                                  << "PLAIN.TXT" << QList<QByteArray>{"plain.txt"};
        QTest::newRow("a plain name nothing has") << QByteArray("nothing.here") << QByteArray("@")
                                                  << "nothing.here" << QList<QByteArray>{};
        QTest::newRow("a full path to a file") << QByteArray("@/sub/x.jpg") << QByteArray("@/sub")
                                               << "x.jpg" << QList<QByteArray>{"x.jpg"};
        QTest::newRow("an empty text changes nothing")
            << QByteArray() << QByteArray("@") << "*.*" << all;
    }
    void takesTheFileNameItIsGiven()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, folder);
        QFETCH(QString, pattern);
        QFETCH(QList<QByteArray>, names);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        FileList list;
        // This first call only sets the starting state: the temporary folder with the pattern
        // still "*.*". The next call is the one under test.
        list.setFileName(dir.path());

        // replace changes the fetched copy in place and returns it, so the list receives the text
        // with the real folder in it.
        list.setFileName(text.replace('@', dir.path()));
        QCOMPARE(list.folder(), folder.replace('@', dir.path()));
        QCOMPARE(list.pattern(), pattern);
        // What the root holds differs from machine to machine, so that row checks only folder and
        // pattern.
        if (list.folder() != "/")
            QCOMPARE(list.names(), names);
    }

    void rejectsTextsAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("missing folder, then a pattern")
            << QByteArray("@/missing/*.jpg") << int(ErrPathNotFound);
        QTest::newRow("missing relative folder")
            << QByteArray("missing/x.txt") << int(ErrPathNotFound);
        QTest::newRow("missing folder with a slash")
            << QByteArray("@/missing/") << int(ErrPathNotFound);
        QTest::newRow("a file as the folder")
            << QByteArray("@/plain.txt/*.jpg") << int(ErrPathNotFound);
        // The explicit length of 12 keeps the bytes after the NUL. Without it the array would end
        // at "bad", which is an ordinary name and would not fail.
        QTest::newRow("a NUL in the name")
            << QByteArray("bad\0name.txt", 12) << int(ErrPathFileAccess);
        QTest::newRow("a NUL in the folder")
            << QByteArray("@/s\0b/*.jpg", 11) << int(ErrPathFileAccess);
    }
    void rejectsTextsAndChangesNothing()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, number);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        FileList list;
        list.setFileName(dir.path());
        // A pattern other than the default is set first, so a failed call that reset it to "*.*"
        // would be noticed.
        list.setFileName("*.jpg");
        const QList<QByteArray> before = list.names();

        try {
            list.setFileName(text.replace('@', dir.path()));
            QFAIL("setFileName did not fail");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), number);
        }
        // Folder, pattern and names must all be as before. Even where the folder part is the bad
        // one, the "*.jpg" behind it must not be taken over.
        QCOMPARE(list.folder(), dir.path());
        QCOMPARE(list.pattern(), QStringLiteral("*.jpg"));
        QCOMPARE(list.names(), before);
    }

    void thePatternStaysWhenTheFolderChanges()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        FileList list;
        list.setFileName(dir.path());
        list.setFileName("*.jpg");
        // A text that is only a folder leaves "*.jpg" in force, so y.txt in sub stays out. Going
        // back to the first folder filters with the same pattern again.
        list.setFileName(dir.filePath("sub"));
        QCOMPARE(list.names(), QList<QByteArray>{"x.jpg"});
        list.setFileName(dir.path());
        QCOMPARE(list.names(), (QList<QByteArray>{"a.jpg", "B.JPG"}));
    }

    // What a pulled card left of a run is not shown, so a Sift cannot take it.
    void showsNoneOfTheRunsTemporaryFiles()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        writeFile(dir.filePath(".ordwick-Ab3xY9.part"), "half a video");
        writeFile(dir.filePath(".ordwick-k2LmN0.old"), "an earlier version");
        writeFile(dir.filePath(".ordwick-notes.txt"), "a file of the user's");
        FileList list;
        list.setFileName(dir.path());
        // Only names of the full temporary form are hidden. ".ordwick-notes.txt" shares the start
        // but not the rest, so it stays visible.
        QCOMPARE(list.names(),
                 (QList<QByteArray>{".ordwick-notes.txt", "a.jpg", "B.JPG", "c.png", "plain.txt"}));
        // A mask that matches all three names still must not bring the two temporary ones back.
        list.setFileName(".ordwick-*");
        QCOMPARE(list.names(), QList<QByteArray>{".ordwick-notes.txt"});
    }

    void reportsTheSelectedName()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        FileList list;
        list.setFileName(dir.path());
        QVERIFY(list.fileName().isEmpty());
        // Rows count from 0, so row 2 is the third name: a.jpg, B.JPG, c.png.
        list.setCurrentIndex(list.model()->index(2, 0));
        QCOMPARE(list.fileName(), QByteArray("c.png"));
        // A new listing has nothing selected.
        list.setFileName("*.png");
        // c.png is still listed under the new pattern, yet its selection is not carried over.
        QVERIFY(list.fileName().isEmpty());
    }

    void countsAndListsEntriesInOrder()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        // These two bytes are not valid UTF-8, so the name can be used to open the file only if
        // the list keeps it as bytes.
        makeFile(dir.filePath("\xff\xfe.txt"));
        FileList list;
        list.setFileName(dir.path());
        QCOMPARE(list.listCount(), qsizetype(5));
        const QList<QByteArray> expected{"a.jpg", "B.JPG", "c.png", "plain.txt", "\xff\xfe.txt"};
        QCOMPARE(list.names(), expected);
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(list.list(i), expected[i]);
        // Valid positions are 0 to 4. One past the end gives an empty name, not a failure.
        QVERIFY(list.list(5).isEmpty());
        QCOMPARE(list.model()->rowCount(), 5);
        // The model shows text, not bytes: each of the two invalid bytes becomes one replacement
        // character. The shown text therefore cannot be turned back into the file's name, while
        // names() and list() can.
        QCOMPARE(list.model()->index(4, 0).data().toString(),
                 QString::fromUtf8("\uFFFD\uFFFD.txt"));
    }

    void listsBeyondSixteenBits()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        // A signed 16-bit number ends at 32767, so 33000 entries would overflow a count or
        // position kept in one.
        for (int i = 0; i < 33000; ++i)
            makeFile(dir.filePath(QByteArray::number(i)));
        FileList list;
        list.setFileName(dir.path());
        QCOMPARE(list.listCount(), qsizetype(33000));
        // Names sort as text, not as numbers: "9999" comes after "32999" because '9' is greater
        // than '3', which makes it the last of the 33000.
        QCOMPARE(list.list(32999), QByteArray("9999"));
    }

    void aNewPatternReadsTheFolderOnlyWhenItChanged_data()
    {
        QTest::addColumn<bool>("settled"); // the folder last changed over two seconds ago
        // A new file in the folder, or a file where a link in it leads, which leaves the
        // folder as it was.
        QTest::addColumn<bool>("inTheFolder");
        QTest::addColumn<bool>("timeSetBack"); // the folder's modification time as it was
        QTest::addColumn<bool>("seen");        // the new pattern shows the new file
        QTest::newRow("changed") << true << true << false << true;
        // Here the new file appears behind a link, in sub. The folder's own stamp does not move,
        // so the names read earlier are used again and d.jpg stays out until a refresh.
        QTest::newRow("unchanged, names kept") << true << false << false << false;
        // As tar, rsync -a or touch -d leave it: its change time still tells.
        QTest::newRow("changed, modification time set back") << true << true << true << true;
        // Changed within the last two seconds, its stamp may be too coarse to tell.
        QTest::newRow("changed just now, stamp alike") << false << false << false << true;
    }
    void aNewPatternReadsTheFolderOnlyWhenItChanged()
    {
        QFETCH(bool, settled);
        QFETCH(bool, inTheFolder);
        QFETCH(bool, timeSetBack);
        QFETCH(bool, seen);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        // The link dangles until sub/d.jpg exists, so the first reading leaves it out. Creating
        // the target later makes d.jpg a listable name without touching the folder that holds the
        // link.
        if (!inTheFolder)
            QVERIFY(::symlink("sub/d.jpg", dir.filePath("d.jpg").constData()) == 0);
        // Its change time cannot be set back: it is waited out.
        while (settled && !folderStamp(dir.path()).settled)
            QThread::msleep(100);
        struct stat status;
        QVERIFY(::stat(dir.path().constData(), &status) == 0);
        // Both times are taken before the new file is made, in the order utimensat expects: access
        // time, then modification time.
        const timespec stamp[2] = {status.st_atim, status.st_mtim};
        FileList list;
        list.setFileName(dir.path());
        // The file is made after the list has read the folder, so the names it holds cannot
        // include d.jpg.
        makeFile(dir.filePath(inTheFolder ? "d.jpg" : "sub/d.jpg"));
        if (timeSetBack)
            QVERIFY(::utimensat(AT_FDCWD, dir.path().constData(), stamp, 0) == 0);

        // Same folder, new pattern: this is the call that either filters the names already held or
        // reads the folder again.
        list.setFileName("*.jpg");

        const QList<QByteArray> without{"a.jpg", "B.JPG"};
        QCOMPARE(list.names(), seen ? without + QList<QByteArray>{"d.jpg"} : without);
        // Refresh always reads.
        list.refresh();
        // In every row d.jpg exists by now and matches the pattern, so a true reading must show
        // it.
        QCOMPARE(list.names(), without + QList<QByteArray>{"d.jpg"});
    }

    void refreshRereadsThroughThePattern()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        FileList list;
        list.setFileName(dir.path());
        list.setFileName("*.jpg");
        makeFile(dir.filePath("d.jpg"));
        makeFile(dir.filePath("e.txt"));
        QVERIFY(::unlink(dir.filePath("a.jpg").constData()) == 0);
        // One refresh has to show three things at once: a.jpg is gone, d.jpg is new and matches,
        // and e.txt is new but is kept out by "*.jpg".
        list.refresh();
        QCOMPARE(list.names(), (QList<QByteArray>{"B.JPG", "d.jpg"}));
    }

    void refreshFailsWhenTheFolderIsGone()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeSampleFolder(dir);
        FileList list;
        list.setFileName(dir.filePath("sub"));
        const QList<QByteArray> before = list.names();
        // rmdir removes only an empty folder, so both files go first.
        QVERIFY(::unlink(dir.filePath("sub/x.jpg").constData()) == 0);
        QVERIFY(::unlink(dir.filePath("sub/y.txt").constData()) == 0);
        QVERIFY(::rmdir(dir.filePath("sub").constData()) == 0);
        try {
            list.refresh();
            QFAIL("refresh did not fail");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), int(ErrPathNotFound));
        }
        // A refresh that fails keeps the names of the last good reading, even though those files
        // no longer exist.
        QCOMPARE(list.names(), before);
    }
};

QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"
