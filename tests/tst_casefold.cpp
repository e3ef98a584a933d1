/*
 * Checks UTF-8 decoding and encoding, and the case folding of code points and of whole names held
 * as bytes. decodeAll turns a buffer into code points for the decoding rows and for the round trip
 * through appendUtf8. Each _data slot fills a table that the slot of the same name then runs
 * through once per row, fetching columns by name. The last pair folds two names under three
 * foldings and compares the results with one expected flag for each.
 */
#include "platform/fs/CaseFold.h"

#include <QList>
#include <QTest>

namespace {

QList<uint> decodeAll(const QByteArray &bytes)
{
    QList<uint> codePoints;
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    // Ends only because decodeUtf8 moves p on by at least one byte at each call, malformed input
    // included.
    while (p < end)
        codePoints.append(decodeUtf8(p, end));
    return codePoints;
}

} // namespace

class TestCaseFold : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<uint>>("expected");
        // The malformed rows expect one U+FFFD for each byte that fits no sequence, not one for
        // the whole run.
        const uint bad = QChar::ReplacementCharacter;
        QTest::newRow("ascii") << QByteArray("Ab") << QList<uint>{'A', 'b'};
        // 0xC3 carries the bits 3 and 0xA9 the bits 0x29: 3 * 64 + 0x29 = 0xE9.
        QTest::newRow("two bytes") << QByteArray("\xc3\xa9") << QList<uint>{0xE9};
        QTest::newRow("three bytes") << QByteArray("\xe6\x97\xa5") << QList<uint>{0x65E5};
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x8d\x8e") << QList<uint>{0x1F34E};
        // The literal is split because \x takes every hex digit after it: "\x80a" would be a
        // single escape.
        QTest::newRow("stray continuation") << QByteArray("\x80"
                                                          "a")
                                            << QList<uint>{bad, 'a'};
        QTest::newRow("latin-1 byte") << QByteArray("caf\xe9") << QList<uint>{'c', 'a', 'f', bad};
        QTest::newRow("cut short") << QByteArray("\xe6\x97") << QList<uint>{bad, bad};
        // Only the lead byte is given up. The letters after it must come through, not be swallowed
        // as its continuation.
        QTest::newRow("broken sequence") << QByteArray("\xe6"
                                                       "ab")
                                         << QList<uint>{bad, 'a', 'b'};
        // The bits add up to 0x2F, a slash, which has a one-byte form; the longer spelling must
        // not pass for it.
        QTest::newRow("overlong") << QByteArray("\xe0\x80\xaf") << QList<uint>{bad, bad, bad};
        // The bits add up to 0xD800, a UTF-16 surrogate and so no character.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QList<uint>{bad, bad, bad};
        // The bits add up to 0x110000, one past the last code point, 0x10FFFF.
        QTest::newRow("beyond unicode")
            << QByteArray("\xf4\x90\x80\x80") << QList<uint>{bad, bad, bad, bad};
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<uint>, expected);
        QCOMPARE(decodeAll(bytes), expected);
    }

    void encodesWhatItDecodes()
    {
        // One character each of one, two, three and four bytes. Only valid text can make the round
        // trip: a stray byte would come back as the three bytes of U+FFFD.
        const QByteArray text("a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x8d\x8e");
        std::string encoded;
        for (uint c : decodeAll(text))
            appendUtf8(encoded, c);
        QCOMPARE(QByteArray::fromStdString(encoded), text);
    }

    void foldsCase()
    {
        QCOMPARE(foldCase('A'), char32_t('a'));
        QCOMPARE(foldCase(0xC4), char32_t(0xE4));       // Ä
        QCOMPARE(foldCase(0x3C2), char32_t(0x3C3));     // final sigma
        QCOMPARE(foldCase(0x10400), char32_t(0x10428)); // Deseret, outside the BMP
        QCOMPARE(foldCase('7'), char32_t('7'));
    }

    // Names compared ignoring case: bytes that are not UTF-8 stay, so two such names
    // never meet by accident.
    void foldsNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("folded");
        QTest::addColumn<QByteArray>("other");
        QTest::newRow("ascii") << QByteArray("Apple.JPG") << QByteArray("apple.jpg")
                               << QByteArray("APPLE.JPG");
        // The other case is upper case, unless the name is that already; then it is the folded
        // name, so that the two spellings differ.
        QTest::newRow("upper already")
            << QByteArray("A.JPG") << QByteArray("a.jpg") << QByteArray("a.jpg");
        QTest::newRow("no case") << QByteArray("123-_") << QByteArray("123-_")
                                 << QByteArray("123-_");
        QTest::newRow("umlaut") << QByteArray("\xc3\x84pfel") << QByteArray("\xc3\xa4pfel")
                                << QByteArray("\xc3\x84PFEL");
        // The byte 0xFF stays as it is while the letters on both sides of it still change case.
        QTest::newRow("not UTF-8") << QByteArray("A\xff"
                                                 "b")
                                   << QByteArray("a\xff"
                                                 "b")
                                   << QByteArray("A\xff"
                                                 "B");
        // A genuine U+FFFD decodes to the same code point as a bad byte does, yet must keep its
        // own three bytes.
        QTest::newRow("U+FFFD itself") << QByteArray("\xef\xbf\xbdX") << QByteArray("\xef\xbf\xbdx")
                                       << QByteArray("\xef\xbf\xbdx");
    }
    void foldsNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, folded);
        QFETCH(QByteArray, other);
        QCOMPARE(caseFolded(name), folded);
        QCOMPARE(otherCase(name), other);
    }

    // Whether two names are one on a volume that ignores case, by its own folding. The
    // volume tables join far fewer names than Unicode: one code unit at a time, to upper
    // case, nothing beyond the basic plane (the real volumes agree, tst_realvolumes).
    void joinsNamesAsTheVolume_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<bool>("exfat");
        QTest::addColumn<bool>("ntfs");
        QTest::newRow("ascii") << QByteArray("Apple") << QByteArray("aPPLE") << true << true
                               << true;
        QTest::newRow("umlaut") << QByteArray("\xc3\x84") << QByteArray("\xc3\xa4") << true << true
                                << true;
        // Unicode folds U+00B5 to U+03BC; the volume foldings keep the two apart.
        QTest::newRow("micro sign and mu")
            << QByteArray("a\xc2\xb5") << QByteArray("a\xce\xbc") << true << false << false;
        QTest::newRow("micro sign and capital mu")
            << QByteArray("a\xc2\xb5") << QByteArray("a\xce\x9c") << true << false << false;
        QTest::newRow("mu and capital mu")
            << QByteArray("a\xce\xbc") << QByteArray("a\xce\x9c") << true << true << true;
        QTest::newRow("Kelvin sign and k")
            << QByteArray("a\xe2\x84\xaa") << QByteArray("ak") << true << false << false;
        // The one row where the two volume foldings disagree.
        QTest::newRow("final sigma and sigma")
            << QByteArray("\xcf\x82") << QByteArray("\xcf\x83") << true << true << false;
        QTest::newRow("dz digraph, title and small")
            << QByteArray("\xc7\x85") << QByteArray("\xc7\x86") << true << false << false;
        QTest::newRow("capital sharp s and sharp s")
            << QByteArray("\xe1\xba\x9e") << QByteArray("\xc3\x9f") << true << false << false;
        // Folding goes from one character to one character, so a sharp s never becomes two
        // letters, even under the Unicode folding.
        QTest::newRow("sharp s and SS")
            << QByteArray("\xc3\x9f") << QByteArray("SS") << false << false << false;
        // In UTF-16 these are D801 DC00 and D801 DC28, and folding one unit at a time leaves both
        // halves alone.
        QTest::newRow("Deseret, beyond the basic plane")
            << QByteArray("\xf0\x90\x90\x80") << QByteArray("\xf0\x90\x90\xa8") << true << false
            << false;
        QTest::newRow("Georgian, cased after the tables")
            << QByteArray("\xe1\x83\x90") << QByteArray("\xe1\xb2\x90") << true << false << false;
        QTest::newRow("not UTF-8, ASCII letters")
            << QByteArray("A\xff") << QByteArray("a\xff") << true << true << true;
    }
    void joinsNamesAsTheVolume()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, unicode);
        QFETCH(bool, exfat);
        QFETCH(bool, ntfs);
        // Two names are one when their folded bytes are equal, so neither name has to be the
        // folded form itself.
        const auto joined = [&](const CaseFolding &folding) {
            return caseFolded(a, folding) == caseFolded(b, folding);
        };
        QCOMPARE(joined(CaseFolding()), unicode);
        QCOMPARE(joined(CaseFolding::exfatDefault()), exfat);
        QCOMPARE(joined(CaseFolding::ntfsDefault()), ntfs);
    }
};

QTEST_APPLESS_MAIN(TestCaseFold)
#include "tst_casefold.moc"
