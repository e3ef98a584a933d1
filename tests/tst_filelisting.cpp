/*
 * Checks the functions that read a folder and return its file names or its subfolders, along with
 * the NameList that carries the names. Each test fills a temporary folder with files, links,
 * pipes, sockets or oddly named entries and compares the listing with the exact expected names and
 * order. Names are handled as raw bytes throughout, since a file name need not be valid UTF-8. A
 * folder that cannot be read must raise FsError with the number and the path asked for.
 */
#include "platform/fs/FileListing.h"
#include "platform/fs/FsError.h"

#include "ByteNamedTempDir.h"
#include "TestFiles.h"

#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QByteArray pathIn(const ByteNamedTempDir &dir, const QByteArray &name)
{
    return dir.filePath(name);
}

// The target is stored as written and need not exist. A relative target is resolved from the
// folder that holds the link, not from the current one.
void makeLink(const QByteArray &target, const QByteArray &path)
{
    QVERIFY2(::symlink(target.constData(), path.constData()) == 0, path.constData());
}

// A failing QVERIFY in this helper returns from the helper alone: the test is marked as failed but
// runs on. The same holds for makeLink.
void makeSocket(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than the field, so that at least one zero byte of the
    // cleared address remains as its end.
    QVERIFY(size_t(path.size()) < sizeof(address.sun_path));
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // bind creates the socket's entry in the folder. Closing the descriptor afterwards does not
    // remove it, so the listing still meets it.
    QVERIFY2(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0,
             path.constData());
    ::close(fd);
}

} // namespace

class TestFileListing : public QObject
{
    Q_OBJECT
private slots:
    void listsFilesAndLinksToFilesOnly()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFile(pathIn(dir, "plain.txt"));
        makeFile(pathIn(dir, ".hidden"));
        makeFolder(pathIn(dir, "folder"));
        makeFolder(pathIn(dir, ".dotfolder"));
        QVERIFY(::mkfifo(pathIn(dir, "fifo").constData(), 0644) == 0);
        makeLink("plain.txt", pathIn(dir, "link-to-file"));
        makeLink("folder", pathIn(dir, "link-to-folder"));
        makeLink("nowhere", pathIn(dir, "dangling"));
        // This link leads to another link that leads nowhere, so following only the first step
        // would wrongly find something.
        makeLink("dangling", pathIn(dir, "link-to-dangling"));

        // Hidden files are listed. A link counts by what it finally leads to, so only link-to-file
        // gets in.
        const QList<QByteArray> expected{".hidden", "link-to-file", "plain.txt"};
        QCOMPARE(listFolderFiles(dir.path(), FilePattern()), expected);
    }

    void leavesOutSockets()
    {
        // Socket paths are short; a temporary folder in /tmp keeps it under the limit.
        ByteNamedTempDir dir(QStringLiteral("/tmp/ls-XXXXXX"));
        QVERIFY(dir.isValid());
        makeSocket(pathIn(dir, "sock"));
        makeFile(pathIn(dir, "file"));
        QCOMPARE(listFolderFiles(dir.path(), FilePattern()), QList<QByteArray>{"file"});
    }

    void keepsNamesThatAreNotUtf8()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        const QByteArray latin1("caf\xe9.txt");
        const QByteArray broken("\xff\xfe");
        makeFile(pathIn(dir, latin1));
        makeFile(pathIn(dir, broken));
        const QList<QByteArray> names = listFolderFiles(dir.path(), FilePattern());
        QCOMPARE(names.size(), 2);
        QVERIFY(names.contains(latin1));
        QVERIFY(names.contains(broken));
        // Matching ignores case even when the name holds a byte that is not UTF-8: ".TXT" finds
        // "caf\xe9.txt". The other name has no ending and stays out.
        QCOMPARE(listFolderFiles(dir.path(), FilePattern("*.TXT")), QList<QByteArray>{latin1});
    }

    void sortsIgnoringCaseThenByBytes()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        // "_x" shows which way case is folded: '_' lies between 'A' and 'a', so it comes before
        // A.txt only if letters are compared in lower case. "10" comes before "9" because digits
        // compare as text.
        const QList<QByteArray> created{"b.txt",        "A.txt",        "a.txt", "C.txt", "_x",
                                        "\xc3\x84.txt", "\xc3\xa4.txt", "10",    "9",     "Zed"};
        for (const QByteArray &name : created)
            makeFile(pathIn(dir, name));
        // Case-folded order; "A.txt" before "a.txt" because 'A' is the smaller byte.
        const QList<QByteArray> expected{"10",    "9",     "_x",  "A.txt",        "a.txt",
                                         "b.txt", "C.txt", "Zed", "\xc3\x84.txt", "\xc3\xa4.txt"};
        QCOMPARE(listFolderFiles(dir.path(), FilePattern()), expected);
    }

    // The list keeps the names in one block: each must come back byte for byte, in
    // order, however long or odd it is, with the kind the folder's listing gave it.
    void keepsEveryNameInOneBlock_data()
    {
        // Each row gives the names to create and the order in which they must come back. Folding
        // can reach beyond ASCII: in the row on the first twelve bytes, e2 84 aa is the Kelvin
        // sign, which folds to 'k', so that name with its final "0" sorts before the one ending in
        // "k1".
        QTest::addColumn<QList<QByteArray>>("created");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::newRow("empty folder") << QList<QByteArray>{} << QList<QByteArray>{};
        QTest::newRow("multibyte UTF-8")
            << QList<QByteArray>{"\xe6\x97\xa5\xe6\x9c\xac.txt", "\xc3\x9f", "\xf0\x9f\x8d\x8e.jpg",
                                 "\xd0\x96"}
            << QList<QByteArray>{"\xc3\x9f", "\xd0\x96", "\xe6\x97\xa5\xe6\x9c\xac.txt",
                                 "\xf0\x9f\x8d\x8e.jpg"};
        // The expected order is not plain byte order: ff comes before ed a0 80. That fits a
        // comparison as decoded text, where one replacement character sorts before a run of three,
        // and bytes decide only between equals such as 80 and ff.
        QTest::newRow("bytes that are not UTF-8")
            << QList<QByteArray>{"\xff", "a\xc0\xaf", "\xed\xa0\x80", "b\xe2\x82", "\x80"}
            << QList<QByteArray>{"a\xc0\xaf", "b\xe2\x82", "\x80", "\xff", "\xed\xa0\x80"};
        QTest::newRow("control characters")
            << QList<QByteArray>{"tab\there", "line\nbreak", "\x1b[31m", "del\x7f", "\r"}
            << QList<QByteArray>{"\r", "\x1b[31m", "del\x7f", "line\nbreak", "tab\there"};
        // Equal in their first twelve folded bytes: the rest decides, then the bytes.
        QTest::newRow("order past the first twelve bytes")
            << QList<QByteArray>{"IMG_20231201_b.jpg",
                                 "img_20231201_A.jpg",
                                 "IMG_20231201_a.jpg",
                                 "abcdefghijklm\xc3\xa4",
                                 "ABCDEFGHIJKLM\xc3\x84",
                                 "abcdefghijklm\xc3\x84",
                                 "xxxxxxxxxxxxxk1",
                                 "xxxxxxxxxxxxx\xe2\x84\xaa"
                                 "0",
                                 "xxxxxxxxxxxx",
                                 "XXXXXXXXXXXXX"}
            << QList<QByteArray>{"ABCDEFGHIJKLM\xc3\x84",
                                 "abcdefghijklm\xc3\x84",
                                 "abcdefghijklm\xc3\xa4",
                                 "IMG_20231201_a.jpg",
                                 "img_20231201_A.jpg",
                                 "IMG_20231201_b.jpg",
                                 "xxxxxxxxxxxx",
                                 "XXXXXXXXXXXXX",
                                 "xxxxxxxxxxxxx\xe2\x84\xaa"
                                 "0",
                                 "xxxxxxxxxxxxxk1"};
        // This name is 255 bytes long, the usual Linux limit for one name, and its only upper-case
        // letter is the last byte.
        const QByteArray longest = QByteArray(254, 'z') + 'Z';
        // The last byte starts a two-byte UTF-8 character that never ends, so reading on past the
        // name's end would pick up bytes of its neighbour.
        const QByteArray cut = QByteArray(253, 'y') + "\xc3";
        QTest::newRow("very long names")
            << QList<QByteArray>{longest, cut, QByteArray(255, 'a'), "short"}
            << QList<QByteArray>{QByteArray(255, 'a'), "short", cut, longest};
        // More than a megabyte of names, which the list keeps in several pieces, all tied
        // well past the first bytes the sort compares at once, in pairs that differ in
        // case alone.
        QList<QByteArray> many;
        QList<QByteArray> manySorted;
        // Each name has 110 + 5 + 4 = 119 bytes, so 12000 of them come to 1428000 bytes.
        for (int i = 0; i < 6000; ++i) {
            // The zeros in front make text order follow the numbers: "00009" sorts before "00010",
            // while "9" would sort after "10".
            const QByteArray number = QByteArray::number(i).rightJustified(5, '0');
            const QByteArray lower = QByteArray(110, 'n') + number + ".txt";
            const QByteArray upper = QByteArray(110, 'N') + number + ".txt";
            many << lower << upper;
            // Both names fold to the same text, so the smaller byte 'N' puts the upper-case one
            // first.
            manySorted << upper << lower;
        }
        QTest::newRow("names across the list's pieces") << many << manySorted;
    }
    void keepsEveryNameInOneBlock()
    {
        QFETCH(QList<QByteArray>, created);
        QFETCH(QList<QByteArray>, expected);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        for (const QByteArray &name : created)
            makeFile(pathIn(dir, name));
        // A link to a file comes first of all ("\x01" folds to itself).
        const QByteArray link("\x01link");
        // The row for the empty folder gets no link, as it has no file to point at and must stay
        // empty to test isEmpty.
        if (!created.isEmpty()) {
            makeLink(created.first(), pathIn(dir, link));
            expected.prepend(link);
        }

        const NameList names = listFolderFiles(dir.path(), FilePattern());
        QCOMPARE(names.toList(), expected);
        QCOMPARE(names.size(), expected.size());
        QCOMPARE(names.isEmpty(), expected.isEmpty());
        for (qsizetype i = 0; i < names.size(); ++i) {
            // view and kind are read by position, so each must stay in step with the sorted order
            // and not with the order the folder returned.
            QCOMPARE(names.view(i), QByteArrayView(expected[i]));
            // The link is reported as a link although it was let in for the file it leads to.
            QCOMPARE(names.kind(i), expected[i] == link ? ListedKind::Link : ListedKind::Regular);
        }
        // Built from a list, the same names read the same, and equal the listing.
        const NameList copied(expected);
        // Equality looks at the names alone: the copy knows no kinds, while the listing has Link
        // and Regular, and still they are equal.
        QVERIFY(copied == names);
        QVERIFY(copied == expected);
        QList<QByteArray> iterated;
        for (const QByteArray &name : copied)
            iterated.append(name);
        QCOMPARE(iterated, expected);
        // A plain list of names says nothing about kinds, so code that uses such a list must be
        // ready for Unknown.
        for (qsizetype i = 0; i < copied.size(); ++i)
            QCOMPARE(copied.kind(i), ListedKind::Unknown);
    }

    void filtersThroughThePattern()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        for (const char *name : {"apple.jpg", "BANANA.JPG", "cherry.png", "date", "jpg"})
            makeFile(pathIn(dir, name));
        // The name fits "*.jpg", but it is a folder and must stay out all the same. The file "jpg"
        // stays out because it has no dot.
        makeFolder(pathIn(dir, "folder.jpg"));
        const QByteArray folder = dir.path();
        QCOMPARE(listFolderFiles(folder, FilePattern("*.jpg")),
                 (QList<QByteArray>{"apple.jpg", "BANANA.JPG"}));
        QCOMPARE(listFolderFiles(folder, FilePattern("*.png;d*")),
                 (QList<QByteArray>{"cherry.png", "date"}));
        // An empty mask matches nothing, unlike a FilePattern built without an argument, which
        // lets every file through.
        QCOMPARE(listFolderFiles(folder, FilePattern("")), QList<QByteArray>{});
    }

    void leavesOutTheRunsOwnTemporaryFiles_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("listed");
        // The hidden form is exact: ".ordwick-", six letters or digits, then ".part" or ".old",
        // with case counting. The rows from the third on each break one part of it, so the file
        // counts as the user's own and is listed.
        QTest::newRow("an unfinished copy") << QByteArray(".ordwick-Ab3xY9.part") << false;
        QTest::newRow("a replaced file") << QByteArray(".ordwick-000000.old") << false;
        QTest::newRow("five random characters") << QByteArray(".ordwick-Ab3xY.part") << true;
        QTest::newRow("seven random characters") << QByteArray(".ordwick-Ab3xY9Z.part") << true;
        QTest::newRow("not a letter or digit") << QByteArray(".ordwick-Ab3_Y9.part") << true;
        QTest::newRow("another ending") << QByteArray(".ordwick-Ab3xY9.partial") << true;
        QTest::newRow("another case") << QByteArray(".ordwick-Ab3xY9.PART") << true;
        QTest::newRow("no leading dot") << QByteArray("ordwick-Ab3xY9.part") << true;
        QTest::newRow("the log's lock") << QByteArray(".run.log.ordwick-lock") << true;
    }
    // Whatever mask: "*.*" and one that names the file outright.
    void leavesOutTheRunsOwnTemporaryFiles()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, listed);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFile(pathIn(dir, name));
        makeFile(pathIn(dir, "photo.jpg"));
        // A listed name comes first in each row, since both '.' and 'o' sort before the 'p' of
        // photo.jpg.
        const QList<QByteArray> all =
            listed ? QList<QByteArray>{name, "photo.jpg"} : QList<QByteArray>{"photo.jpg"};
        QCOMPARE(listFolderFiles(dir.path(), FilePattern("*.*")), all);
        // None of these names holds a wildcard, so used as a mask each one matches only itself.
        QCOMPARE(listFolderFiles(dir.path(), FilePattern(QString::fromUtf8(name))),
                 listed ? QList<QByteArray>{name} : QList<QByteArray>{});
        // readFolderFiles takes no pattern, so the temporary names must already be left out while
        // the folder is read.
        QCOMPARE(readFolderFiles(dir.path()).names, all);
    }

    void emptyFolderListsNothing()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(listFolderFiles(dir.path(), FilePattern()), QList<QByteArray>{});
    }

    void failsForFoldersThatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("number");
        // A missing folder gives the number for a path not found, not the one for a missing file,
        // because the path was asked for as a folder.
        QTest::newRow("missing folder") << QByteArray("missing") << int(ErrPathNotFound);
        QTest::newRow("a file, not a folder") << QByteArray("file") << int(ErrPathNotFound);
        QTest::newRow("inside a missing folder")
            << QByteArray("missing/deeper") << int(ErrPathNotFound);
    }
    void failsForFoldersThatCannotBeRead()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, number);
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFile(pathIn(dir, "file"));
        const QByteArray folder = pathIn(dir, name);
        // The first pass lists files and the second lists subfolders, as both must fail with the
        // same number and path.
        for (int listing = 0; listing < 2; ++listing) {
            try {
                if (listing == 0)
                    listFolderFiles(folder, FilePattern());
                else
                    listSubfolders(folder);
                QFAIL("listing did not fail");
            } catch (const FsError &error) {
                QCOMPARE(error.number(), number);
                // The error names the folder as the caller gave it, not some internal path used
                // while reading.
                QCOMPARE(error.path(), folder);
                QVERIFY(error.message().contains(QFile::decodeName(folder)));
            }
        }
    }

    void listsVisibleSubfolders()
    {
        ByteNamedTempDir dir;
        QVERIFY(dir.isValid());
        makeFolder(pathIn(dir, "beta"));
        makeFolder(pathIn(dir, "Alpha"));
        makeFolder(pathIn(dir, ".git"));
        makeFolder(pathIn(dir, "\xff-bytes"));
        makeFile(pathIn(dir, "file"));
        makeLink("beta", pathIn(dir, "gamma-link"));
        makeLink("file", pathIn(dir, "link-to-file"));
        makeLink("nowhere", pathIn(dir, "dangling"));
        // Unlike files, folders with a leading dot are left out, so .git is missing. A link to a
        // folder counts as one, and the order ignores case as it does for files.
        const QList<QByteArray> expected{"Alpha", "beta", "gamma-link", "\xff-bytes"};
        QCOMPARE(listSubfolders(dir.path()), expected);
    }
};

// The listing functions are run here without any Qt application object.
QTEST_APPLESS_MAIN(TestFileListing)
#include "tst_filelisting.moc"
