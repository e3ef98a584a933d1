/*
 * Checks how FileNameText splits typed bytes into a folder and an optional pattern. The tests hand
 * it the text, the folder that relative texts start from, and a callback saying which paths are
 * folders, so the rows depend on a small fixed set and not on what the disk holds. One data table
 * covers texts that can be read, the other covers texts with a NUL byte, which have to end in an
 * FsError.
 */
#include "platform/fs/FileNameText.h"
#include "platform/fs/FsError.h"

#include <QSet>
#include <QTest>

namespace {

// Relative texts start here: "sub" becomes "/home/user/sub" and ".." becomes "/home".
const QByteArray listed = "/home/user";

// The folders the tests pretend exist; everything else is a file or nothing.
bool isFolder(const QByteArray &path)
{
    // Lookup is byte for byte and the entries carry no trailing slash, so "/data/" would not be
    // found. "/missing" and "/data/notes.txt" are absent and therefore count as not being folders.
    static const QSet<QByteArray> folders{"/",     "/home",         "/home/user", "/home/user/sub",
                                          "/data", "/home/user/*.d"};
    return folders.contains(path);
}

} // namespace

class TestFileNameText : public QObject
{
    Q_OBJECT
private slots:
    void readsTheText_data()
    {
        // The listed folder is /home/user; an empty pattern means the list keeps its own.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("pattern");

        QTest::newRow("a folder path") << QByteArray("/data") << QByteArray("/data") << "";
        QTest::newRow("trailing slashes") << QByteArray("/data//") << QByteArray("/data") << "";
        QTest::newRow("doubled slashes") << QByteArray("//data") << QByteArray("/data") << "";
        QTest::newRow("a relative folder")
            << QByteArray("sub") << QByteArray("/home/user/sub") << "";
        QTest::newRow("dot parts") << QByteArray("./sub/.") << QByteArray("/home/user/sub") << "";
        QTest::newRow("the parent") << QByteArray("..") << QByteArray("/home") << "";
        // Two of the four ".." climb from /home/user to "/"; the other two must leave it there.
        QTest::newRow("above the root stays at the root")
            << QByteArray("../../../..") << QByteArray("/") << "";
        QTest::newRow("the root") << QByteArray("/") << QByteArray("/") << "";
        QTest::newRow("the root, doubled") << QByteArray("//") << QByteArray("/") << "";
        QTest::newRow("a pattern keeps the folder") << QByteArray("*.jpg") << listed << "*.jpg";
        QTest::newRow("a list of patterns") << QByteArray("*.jpg;*.png") << listed << "*.jpg;*.png";
        QTest::newRow("folder and pattern")
            << QByteArray("/data/*.txt") << QByteArray("/data") << "*.txt";
        QTest::newRow("relative folder and pattern")
            << QByteArray("sub/?.txt") << QByteArray("/home/user/sub") << "?.txt";
        QTest::newRow("the parent and a pattern")
            << QByteArray("../*.txt") << QByteArray("/home") << "*.txt";
        QTest::newRow("the root and a pattern")
            << QByteArray("/*.txt") << QByteArray("/") << "*.txt";
        QTest::newRow("a plain name") << QByteArray("notes.txt") << listed << "notes.txt";
        QTest::newRow("a path to a file")
            << QByteArray("/data/notes.txt") << QByteArray("/data") << "notes.txt";
        QTest::newRow("a missing folder, then a pattern")
            << QByteArray("/missing/*.jpg") << QByteArray("/missing") << "*.jpg";
        // The closing slash decides. With it, "/missing/" is taken as a folder although isFolder()
        // denies it; without it, as in the next row, the last part is split off and leaves "/" and
        // "missing".
        QTest::newRow("a missing folder with a slash")
            << QByteArray("/missing/") << QByteArray("/missing") << "";
        QTest::newRow("a missing folder without a slash names a file")
            << QByteArray("/missing") << QByteArray("/") << "missing";
        QTest::newRow("a folder and nothing keeps the pattern")
            << QByteArray("sub/") << QByteArray("/home/user/sub") << "";
        QTest::newRow("a folder named like a pattern is a folder")
            << QByteArray("*.d") << QByteArray("/home/user/*.d") << "";
        QTest::newRow("empty changes nothing") << QByteArray() << listed << "";
        // Byte E9 would need continuation bytes after it in UTF-8, but a dot follows, so the
        // pattern shows U+FFFD in its place.
        QTest::newRow("a name that is not UTF-8")
            << QByteArray("caf\xe9.txt") << listed << QString::fromUtf8("caf\uFFFD.txt");
        QTest::newRow("letters beyond ASCII")
            << QByteArray("/data/\xc3\x84*") << QByteArray("/data") << QString::fromUtf8("Ä*");
    }
    void readsTheText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, folder);
        QFETCH(QString, pattern);
        const FileNameText read(text, listed, isFolder);
        QCOMPARE(read.folder(), folder);
        // Comparing value_or() alone would also accept an optional that holds an empty string.
        QCOMPARE(read.pattern().has_value(), !pattern.isEmpty());
        QCOMPARE(read.pattern().value_or(QString()), pattern);
    }

    void rejectsANul_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The explicit length keeps the bytes after the NUL; without it the array would end at
        // "bad" and hold nothing to reject.
        QTest::newRow("in the name") << QByteArray("bad\0name.txt", 12);
        QTest::newRow("in the folder") << QByteArray("/da\0ta/*.jpg", 12);
        QTest::newRow("alone") << QByteArray("\0", 1);
        QTest::newRow("at the end of a folder") << QByteArray("/data\0", 6);
    }
    void rejectsANul()
    {
        QFETCH(QByteArray, text);
        try {
            const FileNameText read(text, listed, isFolder);
            Q_UNUSED(read);
            QFAIL("the text was not rejected");
        } catch (const FsError &error) {
            QCOMPARE(error.number(), int(ErrPathFileAccess));
            // The error has to carry the whole text, and this comparison includes the NUL and what
            // follows it.
            QCOMPARE(error.path(), text);
        }
    }
};

QTEST_APPLESS_MAIN(TestFileNameText)
#include "tst_filenametext.moc"
