/*
 * Checks how the paths for sorting a file by its first character are built, from bytes in to bytes
 * out. destinationBase gives the destination a slash at its end, and forName appends to that base
 * the name's first character, as it is for the probe and upper-cased for the letter folder. Paths
 * are compared as QByteArray because a Unix file name need not be valid UTF-8, and decoding it to
 * a QString could lose bytes. The tests work on strings alone and touch no files.
 */
#include "sift/SiftPaths.h"

#include <QTest>

// Holds no state; the functions under test are called as static members and get all they need as
// arguments.
class TestSiftPaths : public QObject
{
    Q_OBJECT
private slots:
    void joinsFolderAndName_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("path");
        // The values are wrapped in QByteArray because a bare literal would be stored as a QString
        // and not fit the column.
        QTest::newRow("plain folder") << QByteArray("/home/pics") << QByteArray("apple.jpg")
                                      << QByteArray("/home/pics/apple.jpg");
        // The root already ends in its slash; adding another would give "//apple.jpg".
        QTest::newRow("root") << QByteArray("/") << QByteArray("apple.jpg")
                              << QByteArray("/apple.jpg");
        QTest::newRow("folder ending in a slash")
            << QByteArray("/home/pics/") << QByteArray("apple.jpg")
            << QByteArray("/home/pics/apple.jpg");
        QTest::newRow("case kept") << QByteArray("/Home/Pics") << QByteArray("aPPle.JPG")
                                   << QByteArray("/Home/Pics/aPPle.JPG");
        // The bytes ff and fe never occur in UTF-8, so a trip through QString would turn them into
        // replacement characters and name another file.
        QTest::newRow("bytes kept")
            << QByteArray("/m\xff") << QByteArray("\xfe.txt") << QByteArray("/m\xff/\xfe.txt");
    }
    void joinsFolderAndName()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, path);
        QCOMPARE(SiftPaths::joinPath(folder, name), path);
    }

    // The result ends in exactly one slash, so a character can be appended directly; a folder that
    // has the slash already comes back unchanged.
    void buildsDestinationBase_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("base");
        QTest::newRow("root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("folder") << QByteArray("/srv/sorted") << QByteArray("/srv/sorted/");
        QTest::newRow("short folder") << QByteArray("/a") << QByteArray("/a/");
        QTest::newRow("case kept") << QByteArray("/srv/Sorted") << QByteArray("/srv/Sorted/");
        QTest::newRow("trailing slash") << QByteArray("/srv/sorted/") << QByteArray("/srv/sorted/");
    }
    void buildsDestinationBase()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, base);
        QCOMPARE(SiftPaths::destinationBase(folder), base);
    }

    // The first character is one whole code point where the name starts with valid UTF-8, and a
    // single byte where it does not. Such a byte has no upper case and is kept as it is.
    void namesLetterFolderByFirstCharacter_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("upper");
        QTest::newRow("lower case")
            << QByteArray("apple.jpg") << QByteArray("a") << QByteArray("A");
        QTest::newRow("upper case")
            << QByteArray("Avocado.jpg") << QByteArray("A") << QByteArray("A");
        QTest::newRow("z") << QByteArray("zebra") << QByteArray("z") << QByteArray("Z");
        QTest::newRow("digit") << QByteArray("1999.txt") << QByteArray("1") << QByteArray("1");
        QTest::newRow("underscore") << QByteArray("_x.txt") << QByteArray("_") << QByteArray("_");
        QTest::newRow("dash") << QByteArray("-x") << QByteArray("-") << QByteArray("-");
        QTest::newRow("dot") << QByteArray(".hidden") << QByteArray(".") << QByteArray(".");
        QTest::newRow("single character name")
            << QByteArray("q") << QByteArray("q") << QByteArray("Q");
        QTest::newRow("e acute") << QByteArray("\xc3\xa9t\xc3\xa9.txt") << QByteArray("\xc3\xa9")
                                 << QByteArray("\xc3\x89");
        // The capital can be longer than the letter: one character becomes two, so the letter
        // folder's name is not always a single character.
        QTest::newRow("sharp s gives SS")
            << QByteArray("\xc3\x9f.txt") << QByteArray("\xc3\x9f") << QByteArray("SS");
        QTest::newRow("greek sigma")
            << QByteArray("\xcf\x83x") << QByteArray("\xcf\x83") << QByteArray("\xce\xa3");
        QTest::newRow("combining mark alone")
            << QByteArray("\xcc\x81x") << QByteArray("\xcc\x81") << QByteArray("\xcc\x81");
        // The accent is a code point of its own here and is left behind, so this spelling goes to
        // "E" while the composed one above goes to the accented capital.
        QTest::newRow("decomposed e acute takes the letter only")
            << QByteArray("e\xcc\x81t\xc3\xa9") << QByteArray("e") << QByteArray("E");
        QTest::newRow("cjk three bytes")
            << QByteArray("\xe6\x97\xa5.txt") << QByteArray("\xe6\x97\xa5")
            << QByteArray("\xe6\x97\xa5");
        // Four bytes in UTF-8 and two QChars in a QString; taking one QChar would cut the
        // character in half.
        QTest::newRow("script capital A beyond the BMP")
            << QByteArray("\xf0\x9d\x92\x9c.txt") << QByteArray("\xf0\x9d\x92\x9c")
            << QByteArray("\xf0\x9d\x92\x9c");
        QTest::newRow("emoji") << QByteArray("\xf0\x9f\x98\x80x") << QByteArray("\xf0\x9f\x98\x80")
                               << QByteArray("\xf0\x9f\x98\x80");
        // U+10428 becomes U+10400, which works only if the two halves of the surrogate pair are
        // upper-cased together.
        QTest::newRow("deseret small letter gets its capital")
            << QByteArray("\xf0\x90\x90\xa8x") << QByteArray("\xf0\x90\x90\xa8")
            << QByteArray("\xf0\x90\x90\x80");
        // The letter a is written as \x61 because a plain a after \xff would be read as another
        // hex digit of the same escape.
        QTest::newRow("byte that is never UTF-8")
            << QByteArray("\xff\x61.txt") << QByteArray("\xff") << QByteArray("\xff");
        QTest::newRow("latin-1 e acute")
            << QByteArray("\xe9t\xe9.txt") << QByteArray("\xe9") << QByteArray("\xe9");
        QTest::newRow("stray continuation byte")
            << QByteArray("\x80\x80x") << QByteArray("\x80") << QByteArray("\x80");
        // The byte c3 announces one more byte, but x cannot continue it, so c3 stands alone and x
        // is not swallowed.
        QTest::newRow("cut-off sequence")
            << QByteArray("\xc3x.txt") << QByteArray("\xc3") << QByteArray("\xc3");
        // The byte e6 announces two more bytes and one is there; the result is the first byte, not
        // both.
        QTest::newRow("sequence cut by the end")
            << QByteArray("\xe6\x97") << QByteArray("\xe6") << QByteArray("\xe6");
        // These two bytes would decode to "!", which UTF-8 allows only as the single byte 21.
        QTest::newRow("overlong form")
            << QByteArray("\xc0\xa1x") << QByteArray("\xc0") << QByteArray("\xc0");
        // The three bytes would decode to U+D800, half of a surrogate pair, which UTF-8 does not
        // allow.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80x") << QByteArray("\xed") << QByteArray("\xed");
        // The four bytes would decode to U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xf4\x90\x80\x80x") << QByteArray("\xf4") << QByteArray("\xf4");
    }
    void namesLetterFolderByFirstCharacter()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, upper);
        QCOMPARE(SiftPaths::firstCharacter(name), first);
        QCOMPARE(SiftPaths::upperCased(first), upper);

        // The base has a capital S and must come through unchanged; upper-casing applies to the
        // appended character alone. For apple.jpg the probe is "/srv/Sorted/a" and the letter
        // folder "/srv/Sorted/A".
        const SiftPaths paths = SiftPaths::forName("/srv/Sorted/", name);
        QCOMPARE(paths.probe, QByteArray("/srv/Sorted/") + first);
        QCOMPARE(paths.letterFolderPath, QByteArray("/srv/Sorted/") + upper);
        QCOMPARE(paths.letterFolder, QByteArray("/srv/Sorted/") + upper + '/');
    }

    // Chains the two steps for the root: the base stays "/", so no path starts with a double
    // slash.
    void buildsPathsUnderRoot()
    {
        const SiftPaths paths = SiftPaths::forName(SiftPaths::destinationBase("/"), "apple.jpg");
        QCOMPARE(paths.probe, QByteArray("/a"));
        QCOMPARE(paths.letterFolderPath, QByteArray("/A"));
        QCOMPARE(paths.letterFolder, QByteArray("/A/"));
    }

    // The first character of a hidden file is the dot, which has no capital. A path ending in "/."
    // names the folder before it, so the letter folder here is the destination folder itself.
    void leadingDotProbesTheDestinationItself()
    {
        const SiftPaths paths = SiftPaths::forName("/srv/sorted/", ".profile");
        QCOMPARE(paths.probe, QByteArray("/srv/sorted/."));
        QCOMPARE(paths.letterFolderPath, QByteArray("/srv/sorted/."));
        QCOMPARE(paths.letterFolder, QByteArray("/srv/sorted/./"));
    }
};

QTEST_GUILESS_MAIN(TestSiftPaths)
#include "tst_siftpaths.moc"
