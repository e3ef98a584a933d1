/*
 * Checks the file name masks of FilePattern: DOS-style forms such as "*.*" and "*.", lists
 * separated by semicolons, case folding beyond ASCII, and names that are not valid UTF-8. Masks
 * are given as text and names as raw bytes, so the rows also cover the step from bytes to
 * characters. A separate test walks the Unicode range to confirm the constant that lists which
 * ASCII letters can be reached by folding from outside ASCII. The remaining tests cover the stored
 * mask text and the wildcard check.
 */
#include "platform/fs/FilePattern.h"

#include <QTest>

#include <algorithm>

class TestFilePattern : public QObject
{
    Q_OBJECT
private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("expected");

        QTest::newRow("star dot star, a plain name") << "*.*" << QByteArray("apple.jpg") << true;
        // The dot in "*.*" is not literal: a name without a dot matches too.
        QTest::newRow("star dot star, no dot") << "*.*" << QByteArray("README") << true;
        QTest::newRow("star dot star, hidden") << "*.*" << QByteArray(".profile") << true;
        QTest::newRow("star alone") << "*" << QByteArray("anything at all") << true;
        QTest::newRow("extension") << "*.jpg" << QByteArray("apple.jpg") << true;
        QTest::newRow("other extension") << "*.jpg" << QByteArray("apple.png") << false;
        QTest::newRow("extension is the end") << "*.jpg" << QByteArray("apple.jpg.txt") << false;
        // The name has four bytes and the fixed end ".jpeg" has five, so a comparison of ends has
        // to allow for names that are too short.
        QTest::newRow("name shorter than the extension") << "*.jpeg" << QByteArray("jpeg") << false;
        QTest::newRow("extension alone") << "*.jpeg" << QByteArray(".JPEG") << true;
        QTest::newRow("case of the name") << "*.jpg" << QByteArray("APPLE.JPG") << true;
        QTest::newRow("case of the mask") << "*.JPG" << QByteArray("apple.jpg") << true;
        QTest::newRow("star in the middle") << "a*e.txt" << QByteArray("apple.txt") << true;
        QTest::newRow("star matches nothing") << "apple*.txt" << QByteArray("apple.txt") << true;
        // The first star takes "x". The second cannot stop early and has to stretch over "xxa" to
        // reach the closing "b".
        QTest::newRow("two stars backtrack") << "*a*b" << QByteArray("xaxxab") << true;
        QTest::newRow("two stars, no match") << "*a*b" << QByteArray("xaxxa") << false;
        QTest::newRow("question mark one character") << "?.txt" << QByteArray("a.txt") << true;
        QTest::newRow("question mark not zero") << "?.txt" << QByteArray(".txt") << false;
        QTest::newRow("question mark not two") << "?.txt" << QByteArray("ab.txt") << false;
        QTest::newRow("question marks") << "img??.png" << QByteArray("IMG01.png") << true;
        QTest::newRow("plain name") << "apple.jpg" << QByteArray("Apple.JPG") << true;
        QTest::newRow("plain name is whole") << "apple.jpg" << QByteArray("apple.jpg2") << false;
        // A closing ".*" also accepts names with no dot, but the part before it still has to
        // match, so "image" fails in the next row.
        QTest::newRow("trailing dot star, no dot") << "photo*.*" << QByteArray("photo2") << true;
        QTest::newRow("trailing dot star, other") << "photo*.*" << QByteArray("image") << false;
        // "*." stands for names without an extension. "README" and "odd." pass because nothing
        // follows a dot; "a.txt" and ".profile" fail because something does.
        QTest::newRow("star dot, no extension") << "*." << QByteArray("README") << true;
        QTest::newRow("star dot, an extension") << "*." << QByteArray("a.txt") << false;
        QTest::newRow("star dot, hidden") << "*." << QByteArray(".profile") << false;
        QTest::newRow("star dot, a closing dot") << "*." << QByteArray("odd.") << true;
        QTest::newRow("name then dot") << "read*." << QByteArray("README") << true;
        QTest::newRow("name then dot, other") << "read*." << QByteArray("notes") << false;
        QTest::newRow("star dot in a list") << "*.jpg;*." << QByteArray("Makefile") << true;
        QTest::newRow("star dot, not UTF-8") << "*." << QByteArray("\xff\xfe") << true;
        QTest::newRow("list, first") << "*.jpg;*.png" << QByteArray("a.jpg") << true;
        QTest::newRow("list, second") << "*.jpg;*.png" << QByteArray("b.PNG") << true;
        QTest::newRow("list, neither") << "*.jpg;*.png" << QByteArray("c.gif") << false;
        QTest::newRow("list with spaces") << " *.jpg ; *.png " << QByteArray("b.png") << true;
        // Empty parts between semicolons are skipped and do not spoil the rest of the list.
        QTest::newRow("list with empty parts") << ";;*.png;" << QByteArray("b.png") << true;
        QTest::newRow("list holding star dot star") << "*.png;*.*" << QByteArray("x") << true;
        QTest::newRow("empty mask") << "" << QByteArray("a") << false;
        // Once spaces and empty parts are gone no mask is left, and that matches nothing, just
        // like the empty mask above.
        QTest::newRow("only separators") << " ; ; " << QByteArray("a") << false;
        QTest::newRow("umlaut folds")
            << QString::fromUtf8("ÄPFEL.*") << QByteArray("äpfel.txt") << true;
        QTest::newRow("umlaut name, ascii mask")
            << "*.TXT" << QByteArray("\xc3\x84pfel.txt") << true;
        // Capital sigma and the word-final form both fold to the ordinary small sigma, so the two
        // spellings are equal.
        QTest::newRow("greek final sigma")
            << QString::fromUtf8("ΟΔΟΣ") << QByteArray("οδος") << true;
        QTest::newRow("cyrillic") << QString::fromUtf8("Я*") << QByteArray("\xd1\x8f.txt") << true;
        // U+212A folds to plain "k", so a mask letter outside ASCII can match a name that is pure
        // ASCII.
        QTest::newRow("kelvin sign folds to k")
            << QString::fromUtf8("\u212a*") << QByteArray("kite") << true;
        QTest::newRow("question mark, two bytes") << "?.txt" << QByteArray("\xc3\xa9.txt") << true;
        // These four bytes are one character, which takes two UTF-16 units. The question mark has
        // to count it once, neither by byte nor by QChar.
        QTest::newRow("question mark, outside the BMP")
            << "?.txt" << QByteArray("\xf0\x9f\x8d\x8e.txt") << true;
        QTest::newRow("beyond ASCII, extension")
            << "*.jpg" << QByteArray("\xc3\xa9t\xc3\xa9.JPG") << true;
        QTest::newRow("beyond ASCII at the extension")
            << "*.jpg" << QByteArray("a.jp\xc3\xa9") << false;
        // The name holds the Kelvin sign as bytes E2 84 AA where the mask has "k". A comparison of
        // the end on bytes alone would refuse it, although the folded text is equal.
        QTest::newRow("kelvin sign in the extension")
            << "*.kml" << QByteArray("map.\xe2\x84\xaaml") << true;
        // C5 BF is the long s, which folds to "s".
        QTest::newRow("long s in the extension")
            << "*.svg" << QByteArray("logo.\xc5\xbfvg") << true;
        QTest::newRow("text after the last wildcard") << "*.*g" << QByteArray("a.PNG") << true;
        QTest::newRow("text after the last wildcard, other")
            << "*.*g" << QByteArray("a.png.txt") << false;
        QTest::newRow("question mark before the end") << "*.?pg" << QByteArray("x.jpg") << true;
        QTest::newRow("end beyond ASCII") << "*.*g" << QByteArray("\xc3\xa9.\xc3\xa9g") << true;
        QTest::newRow("kelvin sign at the end") << "*.?k" << QByteArray("a.b\xe2\x84\xaa") << true;
        // The undecodable bytes fall under the star, so the readable ending still decides the
        // match.
        QTest::newRow("not UTF-8 still lists") << "*.txt" << QByteArray("\xff\xfe.txt") << true;
        QTest::newRow("not UTF-8, other extension")
            << "*.txt" << QByteArray("\xff\xfe.dat") << false;
    }
    void matches()
    {
        QFETCH(QString, mask);
        QFETCH(QByteArray, name);
        QFETCH(bool, expected);
        QCOMPARE(FilePattern(mask).matches(name), expected);
    }

    void onlyTheNamedLettersFoldIntoAscii()
    {
        // The end test on bytes relies on this list being whole.
        QByteArray targets;
        // Starts just past ASCII and includes the last code point, 10FFFF, so a Qt version with
        // new foldings into ASCII makes this test fail.
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded < 0x80 && !targets.contains(char(folded)))
                targets.append(char(folded));
        }
        // Letters are gathered in code point order: the long s (U+017F) gives "s" before the
        // Kelvin sign (U+212A) gives "k". Sorting puts "k" first, so the constant has to be kept
        // in ascending order.
        std::sort(targets.begin(), targets.end());
        QCOMPARE(targets, QByteArray(FilePattern::foldTargetsBeyondAscii));
    }

    void keepsItsText()
    {
        // A default pattern holds "*.*", unlike one built from an empty string, which matches
        // nothing.
        QCOMPARE(FilePattern().text(), QStringLiteral("*.*"));
        // The mask comes back as it was given, including the spaces and the empty part that
        // matching ignores.
        QCOMPARE(FilePattern(QStringLiteral(" *.jpg ;")).text(), QStringLiteral(" *.jpg ;"));
    }

    void hasWildcards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("star") << "*.jpg" << true;
        QTest::newRow("question mark") << "a?" << true;
        QTest::newRow("plain") << "apple.jpg" << false;
        QTest::newRow("empty") << "" << false;
    }
    void hasWildcards()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(FilePattern::hasWildcards(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestFilePattern)
#include "tst_filepattern.moc"
