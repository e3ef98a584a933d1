/*
 * Feeds RTF byte strings to RtfReader and checks the QTextDocument that comes out: text, character
 * and block formats, tab stops, tables, pictures, and what happens at the reader's limits. Many
 * tests are pairs: a _data() slot adds rows, and the slot of the same name wraps a row's RTF with
 * document() or picture(), reads it with readRtf() and compares what formatOf(), blockOf(),
 * structure() or images() finds in the result. The metafile tests exchange the converter program
 * set in RtfMetafile, a setting shared by the whole program, for a shell script and put the former
 * one back, as later tests rely on it.
 */
#include "platform/controls/RichTextView.h"
#include "platform/rtf/RtfMetafile.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfTable.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <csignal>

#include <memory>
#include <optional>

namespace {

// Reads rtf into a new document that the caller owns. Blocks and tables found in it by the helpers
// below refer to that document, so a caller that goes on using them has to keep the pointer in a
// variable; a temporary is enough where a text or a count is copied out, as in plainText().
std::unique_ptr<QTextDocument> readRtf(const QByteArray &rtf)
{
    auto document = std::make_unique<QTextDocument>();
    RtfReader::read(rtf, document.get());
    return document;
}

// The document's text with paragraphs as "\n" and every other character as read
// (no-break spaces and line separators stay what they are).
QString rawText(const QTextDocument &document)
{
    // toPlainText() would turn no-break spaces into plain ones and line separators into "\n", and
    // specialSpacesAndHyphens() could no longer tell them apart. With the raw text, three
    // paragraphs a, b and c give "a\nb\nc", while a \line inside a paragraph stays U+2028.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QString plainText(const QByteArray &rtf)
{
    // Here paragraph ends and \line breaks both come out as "\n" and a no-break space as a space.
    // A test that has to tell these apart uses rawText().
    return readRtf(rtf)->toPlainText();
}

// Finds the format of the first run of text that contains marker, going through the blocks in
// order, those in table cells included. A fragment holds characters of one format, so a marker
// whose formatting changes midway is not found and gives nullopt. The match is by substring: a
// marker that also occurs in earlier text returns that text's format.
std::optional<QTextCharFormat> formatOf(const QTextDocument &document, const QString &marker)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(marker))
                return it.fragment().charFormat();
        }
    }
    return std::nullopt;
}

// Returns the first block whose text contains marker, or nullopt. As in formatOf() the match is by
// substring, but a block's text spans its fragments, so the marker may run across a change of
// character format.
std::optional<QTextBlock> blockOf(const QTextDocument &document, const QString &marker)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(marker))
            return block;
    }
    return std::nullopt;
}

// Collects the tables that stand directly in the root frame; a table inside another table's cell
// is a child of that table and is not listed. The tables belong to the document and go when it is
// deleted.
QList<QTextTable *> tablesOf(const QTextDocument &document)
{
    QList<QTextTable *> found;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            found.append(table);
    }
    return found;
}

// Joins the cell's paragraphs, so that "a\par b" in one cell gives "a~b". An empty cell still
// holds one empty paragraph and gives an empty string, which keeps its place between the bars in
// structure().
QString cellText(const QTextTableCell &cell)
{
    QStringList paragraphs;
    for (auto it = cell.begin(); !it.atEnd(); ++it)
        paragraphs.append(it.currentBlock().text());
    return paragraphs.join(u'~');
}

// The document's non-empty paragraphs, one a line, and each table as [a|b/c|d]: rows
// split by "/", cells by "|", paragraphs in a cell by "~".
QString structure(const QTextDocument &document)
{
    QStringList lines;
    // The root frame's iterator stops either at a child frame or at a block outside such frames. A
    // table is thus one step of the loop, and the paragraphs in its cells are not listed a second
    // time as lines of their own.
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            QStringList rows;
            for (int row = 0; row < table->rows(); ++row) {
                QStringList cells;
                // For a merged cell cellAt() returns the same cell at each grid position it
                // covers, so its text would be repeated here. The merge tests therefore look at
                // rowSpan() and columnSpan() instead of this string.
                for (int column = 0; column < table->columns(); ++column)
                    cells.append(cellText(table->cellAt(row, column)));
                rows.append(cells.join(u'|'));
            }
            lines.append(u'[' + rows.join(u'/') + u']');
        } else if (!it.currentBlock().text().isEmpty()) {
            // Empty paragraphs are left out because a QTextDocument keeps a block before and after
            // a table even where the RTF has no text there. Without the check "[a|b]" would come
            // with blank lines around it.
            lines.append(it.currentBlock().text());
        }
    }
    return lines.join(u'\n');
}

// Lists the formats of the inline pictures in document order. A picture is one U+FFFC character
// with an image format, and neighbours of exactly the same format would fall into one fragment and
// count once. Counting equal pictures side by side thus depends on their formats differing, for
// example in the resource name.
QList<QTextImageFormat> images(const QTextDocument &document)
{
    QList<QTextImageFormat> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                found.append(format.toImageFormat());
        }
    }
    return found;
}

QByteArray encodedImage(const char *format, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    // One corner pixel differs from the rest, so that pictures() can tell that the decoded image
    // holds these pixels and is not a blank of the right size. The check is made on the PNG, which
    // is lossless; JPEG may shift the colour.
    image.setPixelColor(0, 0, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Computes the CRC-32 that PNG puts after a chunk, one bit at a time: the register starts as all
// ones and is inverted at the end.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        // The cast keeps a byte above 0x7F from being sign-extended. Where char is signed, 0x89
        // would become 0xFFFFFF89 and change the upper 24 bits of the register as well.
        crc ^= static_cast<unsigned char>(c);
        // Subtracting the low bit from zero makes a mask: 0xFFFFFFFF when the bit is set, 0 when
        // it is not. The polynomial is thus applied only when a one is shifted out, without a
        // branch. Both uses of crc on the right see the value before the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes value with its highest byte first, as PNG stores its numbers: the shift goes 24, 16, 8,
// 0. For example 12000, which is 0x2EE0, becomes 00 00 2E E0.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// The start of a PNG whose header claims the given size; no pixel data follows.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    // The chunk's type is kept together with its data because the CRC covers both, while the
    // length field counts the data alone: 4 + 4 + 1 + 1 + 3 = 13 bytes, the 13 written below.
    QByteArray chunk = "IHDR" + bigEndian(width) + bigEndian(height);
    chunk.append(char(8)); // bit depth
    chunk.append(char(2)); // RGB
    chunk.append(3, char(0));
    // The order is signature, length, type with data, CRC. The CRC has to match, so that a decoder
    // can accept the header and learn the claimed size from it.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + chunk + bigEndian(crc32(chunk));
}

// Builds a \pict group with its data in hex. kind is a control word without its backslash, extra
// holds further words with theirs. The space before the data is needed: a PNG's hex begins with
// 8950, and "\pngblip8950" would read as a word with the parameter 8950.
QByteArray picture(const char *kind, const QByteArray &data, const QByteArray &extra = {})
{
    return "{\\pict\\" + QByteArray(kind) + extra + " " + data.toHex() + "}";
}

// The tests count on these indexes: \f0 is Times New Roman, \f1 Arial, \f2 Courier New.
// characterFormats_data() uses \f7 as a font that does not exist, so the table must not grow that
// far.
const QByteArray kFonts = "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                          "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fmodern Courier New;}}";
// The semicolon right after \colortbl is entry 0, the automatic colour. So \cf1 is red (255, 0, 0)
// and \cf2 green (0, 128, 0), and higher indexes such as the \cf9 of one test lie past the table.
const QByteArray kColors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}";

// Wraps body into a whole RTF document in code page 1252. \deff0 makes Times New Roman the font of
// text that names none. The body comes right after a closing brace, so a space at its start would
// be text and not a delimiter.
QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + kFonts + kColors + body + "}";
}

} // namespace

// Qt Test calls initTestCase() first and then the test slots, each once for every row that its
// _data() partner adds. A failing QVERIFY or QCOMPARE returns from the slot at once, so what must
// be undone in any case has to be undone before the check.
class TestRtfReader : public QObject
{
    Q_OBJECT
private slots:
    // The converter as the build made it: the tests do not run beside it.
    void initTestCase() { RtfMetafile::setConverter(qEnvironmentVariable("ORDWICK_PICTURE")); }
    // Lexing: control words, their delimiters and parameters, symbols, line ends.
    void lexing_data()
    {
        // The expected text is that of toPlainText(), in which \par and \line both show as "\n".
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain text") << QByteArray("{\\rtf1 Hello world}") << "Hello world";
        // The first space after \b ends the word and is swallowed; the second belongs to the text,
        // hence the leading space in " bold".
        QTest::newRow("one space delimits, the next is text")
            << QByteArray("{\\rtf1\\b  bold}") << " bold";
        QTest::newRow("a non-letter ends the word and stays")
            << QByteArray("{\\rtf1\\b0,x}") << ",x";
        // The minus and the digits of \fs-4 belong to the parameter and the space after them is
        // the delimiter, so nothing but the two letters is left. The next row shows that a minus
        // without a digit after it is text.
        QTest::newRow("a digit parameter then its space")
            << QByteArray("{\\rtf1\\fs20 a\\fs-4 b}") << "ab";
        QTest::newRow("a minus without digits is text") << QByteArray("{\\rtf1\\b-x}") << "-x";
        QTest::newRow("escaped braces and backslash")
            << QByteArray("{\\rtf1 \\{a\\}\\\\b}") << "{a}\\b";
        QTest::newRow("line ends are not text") << QByteArray("{\\rtf1 a\r\nb\rc\nd}") << "abcd";
        // A backslash before a line end acts as \par. "\r\n" has to count as one line end here:
        // taken as two it would give an empty paragraph between b and c.
        QTest::newRow("backslash line end is a paragraph")
            << QByteArray("{\\rtf1 a\\\nb\\\r\nc}") << "a\nb\nc";
        QTest::newRow("control word ended by a line end")
            << QByteArray("{\\rtf1 a\\par\nb}") << "a\nb";
        QTest::newRow("unknown words are ignored, their text shown")
            << QByteArray("{\\rtf1\\foo12 \\barbaz x}") << "x";
        QTest::newRow("tab and line") << QByteArray("{\\rtf1 a\\tab b\\line c}") << "a\tb\nc";
        QTest::newRow("literal tab byte") << QByteArray("{\\rtf1 a\tb}") << "a\tb";
        QTest::newRow("special characters")
            << QByteArray("{\\rtf1 \\bullet\\endash\\emdash\\lquote\\rquote\\ldblquote\\rdblquote}")
            << QString::fromUtf8("\u2022\u2013\u2014\u2018\u2019\u201c\u201d");
        QTest::newRow("text after the document is not read")
            << QByteArray("{\\rtf1 inside}after") << "inside";
        // Read as text in code page 1252, the three bytes would show as characters in front of the
        // x.
        QTest::newRow("a UTF-8 byte order mark is not text")
            << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << "x";
        // The length is given because the data holds a zero byte, at which the constructor would
        // otherwise stop. The 12 counts the zero byte and the closing brace and has to follow when
        // the literal is changed.
        QTest::newRow("control characters are dropped")
            << QByteArray("{\\rtf1 a\x01\x00z}", 12) << "az";
        // Where no hex digit follows, the escape itself is dropped and the characters after it
        // stay text. In the next row the one digit that was there goes with the escape and just
        // the x remains.
        QTest::newRow("\\'hh without digits is nothing") << QByteArray("{\\rtf1 a\\'zz}") << "azz";
        QTest::newRow("\\'h with one digit") << QByteArray("{\\rtf1 \\'4x}") << "x";
        QTest::newRow("empty input") << QByteArray() << "";
        QTest::newRow("text outside any group is shown") << QByteArray("just text") << "just text";
    }
    void lexing()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(plainText(rtf), text);
    }

    // The rows compare the raw text, so that U+00A0, U+00AD, U+2011 and U+2028 have to arrive as
    // themselves and not as a plain space, hyphen or newline.
    void specialSpacesAndHyphens_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("raw");
        QTest::newRow("no-break space") << QByteArray("{\\rtf1 a\\~b}") << u"a\u00A0b"_qs;
        QTest::newRow("optional hyphen") << QByteArray("{\\rtf1 a\\-b}") << u"a\u00ADb"_qs;
        QTest::newRow("no-break hyphen") << QByteArray("{\\rtf1 a\\_b}") << u"a\u2011b"_qs;
        QTest::newRow("line break") << QByteArray("{\\rtf1 a\\line b}") << u"a\u2028b"_qs;
        QTest::newRow("page and section end paragraphs")
            << QByteArray("{\\rtf1 a\\page b\\sect c}") << u"a\nb\nc"_qs;
    }
    void specialSpacesAndHyphens()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, raw);
        QCOMPARE(rawText(*readRtf(rtf)), raw);
    }

    // Encodings: code pages of the document and of fonts, \u with its fallbacks.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // The bytes 80, 93, 94 and 9F are among those in which code page 1252 differs from
        // Latin-1: there they would be control characters.
        QTest::newRow("1252 by default")
            << QByteArray("{\\rtf1 caf\\'e9 \\'80 \\'93q\\'94 \\'9f}") << u"café € “q” Ÿ"_qs;
        QTest::newRow("1252 byte left undefined reads as its C1 control")
            << QByteArray("{\\rtf1\\ansi \\'81}") << u"\u0081"_qs;
        QTest::newRow("raw 8-bit bytes") << QByteArray("{\\rtf1 caf\xe9}") << u"café"_qs;
        QTest::newRow("ansicpg1251")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << u"При"_qs;
        QTest::newRow("ansicpg1250")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8\\'f8}") << u"Ščř"_qs;
        QTest::newRow("pc is 437") << QByteArray("{\\rtf1\\pc \\'82\\'9c\\'b0}") << u"é£░"_qs;
        QTest::newRow("pca is 850") << QByteArray("{\\rtf1\\pca \\'9b\\'d0}") << u"øð"_qs;
        QTest::newRow("mac") << QByteArray("{\\rtf1\\mac \\'8e\\'a5}") << u"é•"_qs;
        QTest::newRow("mac japanese")
            << QByteArray("{\\rtf1\\mac\\ansicpg10001 \\'93\\'fa\\'96\\'7b\\'8c\\'ea"
                          "\\'81\\'80\\'80\\'fd}")
            << u"日本語÷\\©"_qs;
        QTest::newRow("mac japanese font")
            << QByteArray(
                   "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset78 Osaka;}}\\f0 \\'82\\'a0\\'82\\'a2}")
            << u"あい"_qs;
        QTest::newRow("mac cyrillic font")
            << QByteArray("{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset89 X;}}\\f0 \\'80\\'81}")
            << u"АБ"_qs;
        QTest::newRow("mac simplified chinese")
            << QByteArray("{\\rtf1\\mac\\ansicpg10008 \\'d6\\'d0\\'ce\\'c4}") << u"中文"_qs;
        // Byte 80 tells the two apart: Latin-1 gives U+0080, while a fall back to code page 1252
        // would give the euro sign.
        QTest::newRow("an unknown code page reads as Latin-1")
            << QByteArray("{\\rtf1\\ansi\\ansicpg9999 \\'e9\\'80}") << u"é\u0080"_qs;
        // The same byte C4 comes twice. Under \f1, with the Cyrillic charset 204, it is Д; under
        // \f0, which names no charset, the document's code page 1252 makes it Ä.
        QTest::newRow("font charset wins over the document's code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 "
                          "Arial Cyr;}}\\f1 \\'c4\\f0 \\'c4}")
            << u"ДÄ"_qs;
        QTest::newRow("font cpg wins over its charset")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg1250 X;}}\\f0 \\'8a}") << u"Š"_qs;
        // Charset 1 is no code page of its own, so C4 is read in the document's 1251 and gives Д,
        // where 1252 would give Ä.
        QTest::newRow("default charset follows the document")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 X;}}\\f0 \\'c4}")
            << u"Д"_qs;
        QTest::newRow("deff selects the code page of text with no font")
            << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1\\fcharset238 B;}}\\'8a}")
            << u"Š"_qs;
        QTest::newRow("symbol font bullet")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}}{\\f3\\'b7}}")
            << u"\u2022"_qs;
        // Plain letters are mapped as well as escapes: under the symbol font a, b and c give α, β
        // and χ, and \'44, which is the letter D, gives Δ.
        QTest::newRow("symbol font letters")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}}"
                          "{\\f3 abc\\'44W\\'b9\\'a3\\'d6\\'e5\\'f2}}")
            << u"αβχΔΩ≠≤√∑∫"_qs;
        QTest::newRow("symbol font private-use \\u")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}}"
                          "{\\f3\\uc0\\u61537\\u-3998\\u61620}}")
            << u"αβ×"_qs;
        // The two hex escapes and the private-use value 61548, which is F06C, have to give a small
        // square, a check mark and a round bullet.
        QTest::newRow("wingdings keeps its bullets")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f2\\fcharset2 Wingdings;}}"
                          "{\\f2 \\'a7\\'fc\\uc0\\u61548}}")
            << u"\u25AA\u2713\u25CF"_qs;
        // Double-byte code pages: 日本語, 中文, 한국어, 中文 in Big5.
        QTest::newRow("ansicpg932")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b\\'8c\\'ea}")
            << u"日本語"_qs;
        // The second byte of a double-byte character may be written as a plain letter: 83 followed
        // by "A" (41) is ア, and 83 followed by "C" (43) is イ. The letter has to complete the
        // waiting first byte before it can count as text.
        QTest::newRow("fcharset128 with a raw second byte")
            << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'83A\\'83C}")
            << u"アイ"_qs;
        QTest::newRow("ansicpg936")
            << QByteArray("{\\rtf1\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}") << u"中文"_qs;
        QTest::newRow("ansicpg949")
            << QByteArray("{\\rtf1\\ansicpg949 \\'c7\\'d1\\'b1\\'b9\\'be\\'ee}") << u"한국어"_qs;
        QTest::newRow("ansicpg950")
            << QByteArray("{\\rtf1\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}") << u"中文"_qs;
        QTest::newRow("ansicpg65001 is UTF-8")
            << QByteArray("{\\rtf1\\ansi\\ansicpg65001 caf\\'c3\\'a9 \xe2\x82\xac}")
            << u"café €"_qs;
        // The control word comes between the first byte and any second one, so the byte is given
        // up as U+FFFD and the x after the word is read on its own.
        QTest::newRow("a first byte cut short by a control word")
            << QByteArray("{\\rtf1\\ansicpg932 \\'93\\b x}") << u"\uFFFDx"_qs;
        // The end of the group ends the wait for a second byte. If the first 93 were kept past the
        // brace, it would pair with the next 93 and spoil the character 93 FA that follows.
        QTest::newRow("a first byte at a group's end")
            << QByteArray("{\\rtf1\\ansicpg932 {\\'93}\\'93\\'fa}") << u"\uFFFD日"_qs;
        QTest::newRow("double-byte font name")
            << QByteArray("{\\rtf1\\ansicpg932{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72;}}"
                          "\\f0 ok}")
            << u"ok"_qs;
        QTest::newRow("\\u with one fallback character")
            << QByteArray("{\\rtf1 a\\u8364?b}") << u"a€b"_qs;
        // The space ends the control word and is not the fallback; the "?" after it is the one
        // character to skip.
        QTest::newRow("\\u takes its delimiter space")
            << QByteArray("{\\rtf1 a\\u8364 ?b}") << u"a€b"_qs;
        QTest::newRow("\\uc0 skips nothing") << QByteArray("{\\rtf1\\uc0 \\u8364 b}") << u"€b"_qs;
        QTest::newRow("\\uc2 skips two hex escapes")
            << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80b}") << u"€b"_qs;
        QTest::newRow("fallback text and escapes mixed")
            << QByteArray("{\\rtf1\\uc3 \\u8364 E\\'80Rx}") << u"€x"_qs;
        // The skipped word has no effect: no bullet appears. Its delimiter space goes with it.
        QTest::newRow("a control word counts as one fallback character")
            << QByteArray("{\\rtf1 \\u8364\\bullet x}") << u"€x"_qs;
        // Inside the group two characters are skipped, "ab". After it the default of one holds
        // again, so "c" is skipped and "d" is shown.
        QTest::newRow("\\uc is scoped to its group")
            << QByteArray("{\\rtf1{\\uc2\\u8364 ab}\\u8364 cd}") << u"€€d"_qs;
        // Two or three characters are still to be skipped when the brace opens, but a fallback
        // does not reach across it: both x and y are shown.
        QTest::newRow("the fallback ends at a group boundary")
            << QByteArray("{\\rtf1\\uc3\\u8364{x}y}") << u"€xy"_qs;
        // Negative values stand for the value plus 65536: -3 is 65533, the character U+FFFD
        // itself. In the next row -1793 is 63743, which is U+F8FF.
        QTest::newRow("negative \\u values") << QByteArray("{\\rtf1\\u-3?}") << u"\uFFFD"_qs;
        QTest::newRow("negative \\u above 32767")
            << QByteArray("{\\rtf1\\u-1793?}") << u"\uF8FF"_qs;
        // -10179 + 65536 is D83D and -8704 + 65536 is DE00, the two halves of U+1F600. They have
        // to be joined although the fallback "?" of the first half stands between them.
        QTest::newRow("surrogate pair")
            << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("lone high surrogate") << QByteArray("{\\rtf1\\u-10179?x}") << u"\uFFFDx"_qs;
        QTest::newRow("lone low surrogate") << QByteArray("{\\rtf1 x\\u-8704?}") << u"x\uFFFD"_qs;
        // A high half has to wait for its partner, so the end of the input must still release it
        // as U+FFFD instead of losing it.
        QTest::newRow("high surrogate at the end")
            << QByteArray("{\\rtf1 x\\u-10179?}") << u"x\uFFFD"_qs;
        QTest::newRow("a code point beyond 16 bits")
            << QByteArray("{\\rtf1\\u128512?}") << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("out of range \\u") << QByteArray("{\\rtf1\\u99999999?}") << u"\uFFFD"_qs;
        QTest::newRow("unicode font name then text")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 \\u1040?rial;}}\\f0 ok}") << u"ok"_qs;
    }
    void encodings()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(plainText(rtf), text);
    }

    // Destinations: tables that are read, groups that are skipped, fields, objects.
    void destinations_data()
    {
        // The rows check what a group leaves in the text: nothing when it is skipped, its content
        // when it is shown. The "x" or "b" after the group shows that reading goes on at the right
        // place behind it.
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("font and colour tables") << document("body") << "body";
        QTest::newRow("font table without entry groups")
            << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1 Times;}x}") << "x";
        QTest::newRow("stylesheet")
            << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}}x}") << "x";
        QTest::newRow("info") << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}x}") << "x";
        QTest::newRow("headers and footers")
            << QByteArray("{\\rtf1{\\header h}{\\headerl h}{\\headerr h}{\\headerf h}{\\footer f}"
                          "{\\footerl f}{\\footerr f}{\\footerf f}x}")
            << "x";
        // The note leaves nothing at the place where it stood, so "xy" reads on. It comes as a
        // paragraph after the text, with \chftn giving its number 1 and a tab before the note.
        QTest::newRow("footnote, shown after the text")
            << QByteArray("{\\rtf1 x{\\footnote\\chftn note}y}") << "xy\n1\tnote";
        QTest::newRow("annotation")
            << QByteArray("{\\rtf1 x{\\*\\atnid A}{\\*\\annotation a}y}") << "xy";
        QTest::newRow("unknown ignorable destination")
            << QByteArray("{\\rtf1{\\*\\somethingnew text {nested} more}x}") << "x";
        // The star has the group skipped although \b is a known word: it is a format and not a
        // destination that the reader could read instead.
        QTest::newRow("ignorable with a known word") << QByteArray("{\\rtf1{\\*\\b no}x}") << "x";
        QTest::newRow("generator and list tables")
            << QByteArray("{\\rtf1{\\*\\generator Gen;}{\\*\\listtable{\\list{\\listlevel "
                          "{\\leveltext \\'01\\'b7;}}}}{\\*\\listoverridetable x}x}")
            << "x";
        QTest::newRow("object shows only its result")
            << QByteArray("{\\rtf1{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}"
                          "{\\result shown}}x}")
            << "shownx";
        // The metafile states no goal size and cannot be drawn, and no U+FFFC is left in the text.
        // With goal sizes a picture keeps its place as a frame, as
        // hostileMetafilesKeepTheirPlace() checks.
        QTest::newRow("picture of another kind")
            << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picw10 0102030405}b}") << "ab";
        QTest::newRow("non-shape picture fallback")
            << QByteArray("{\\rtf1 a{\\nonshppict{\\pict\\wmetafile8 0102}}b}") << "ab";
        QTest::newRow("hyperlink shows its result")
            << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}"
                          "{\\fldrslt{the site}}} now}")
            << "see the site now";
        QTest::newRow("other fields show their result")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}") << "3";
        QTest::newRow("field without result")
            << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst X}}b}") << "ab";
        QTest::newRow("bookmarks")
            << QByteArray("{\\rtf1{\\*\\bkmkstart m}x{\\*\\bkmkend m}}") << "x";
        // The four bytes after the one delimiter space are "}}{{". They must be counted off and
        // not read as braces, also in a group whose content is thrown away; the fifth character is
        // the brace that closes the group.
        QTest::newRow("binary data in a skipped group holds braces")
            << QByteArray("{\\rtf1{\\*\\blob\\bin4 }}{{}x}") << "x";
        QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d}") << "abd";
    }
    void destinations()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(plainText(rtf), text);
    }

    void fontAndColorTablesAreRead()
    {
        const auto doc =
            readRtf(document("{\\f1\\cf2 green arial}{\\f2 courier}{\\cf1 red}{\\cf9 none}"));
        const auto green = formatOf(*doc, "green arial");
        QVERIFY(green);
        QCOMPARE(green->fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(green->foreground().color(), QColor(0, 128, 0));
        const auto courier = formatOf(*doc, "courier");
        QVERIFY(courier);
        QCOMPARE(courier->fontFamilies().toStringList(), QStringList{"Courier New"});
        QCOMPARE(formatOf(*doc, "red")->foreground().color(), QColor(255, 0, 0));
        // The property has to be absent, not set to black, so that the text takes the colour of
        // the view that shows it. The index 9 lies past the three entries of kColors.
        QVERIFY(!formatOf(*doc, "none")->hasProperty(QTextFormat::ForegroundBrush));
    }

    void formatsThatWritersUse()
    {
        const auto doc = readRtf(document(
            "{\\pard\\brdrb\\brdrs\\brdrw10 ruled\\par}{\\pard\\brdrb\\brdrnone plain\\par}"
            "{\\pard\\cbpat1 shaded\\par}\\pard{\\uldb double} x{\\up6 up}{\\dn4 down}{\\up0 "
            "level}"));
        // A paragraph's bottom border is expected as the block's trailing horizontal rule. The
        // "plain" paragraph checks that \brdrnone leaves no such property, not one of width zero.
        QVERIFY(blockOf(*doc, "ruled")
                    ->blockFormat()
                    .hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
        QVERIFY(!blockOf(*doc, "plain")
                     ->blockFormat()
                     .hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
        QCOMPARE(blockOf(*doc, "shaded")->blockFormat().background().color(), QColor(255, 0, 0));
        QVERIFY(formatOf(*doc, "double")->fontUnderline());
        QCOMPARE(formatOf(*doc, "up")->verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QCOMPARE(formatOf(*doc, "down")->verticalAlignment(), QTextCharFormat::AlignSubScript);
        QCOMPARE(formatOf(*doc, "level")->verticalAlignment(), QTextCharFormat::AlignNormal);
    }

    void tabLeadersLineTheTabsSpace()
    {
        // A leader word belongs to the \tx that follows it. In the first paragraph the stop at
        // 1000 has none and the one at 7000 has dots; the last paragraph repeats the stop at 3000
        // without \tlhyph, to show that the leader does not carry over from the paragraph before.
        const auto doc =
            readRtf(document("\\pard\\tx1000\\tqr\\tldot\\tx7000 a\\tab b\\tab c\\par"
                             "\\pard\\tlhyph\\tx3000 d\\tab e\\par\\pard\\tx3000 f\\tab g"));
        QList<int> styles; // the underline of every tab, in order
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                for (QChar c : it.fragment().text()) {
                    if (c == u'\t')
                        styles.append(it.fragment().charFormat().underlineStyle());
                }
            }
        }
        QCOMPARE(styles,
                 (QList<int>{QTextCharFormat::NoUnderline, QTextCharFormat::DotLine,
                             QTextCharFormat::DashUnderline, QTextCharFormat::NoUnderline}));
        // The line that stands for the leader has to end with its tab: the text behind the tab
        // stays without an underline.
        QVERIFY(!formatOf(*doc, "c")->fontUnderline());
    }

    void fontClassOnlyWhereTheSystemHasNoMatch()
    {
        // Both fonts claim the serif class \froman. It is right for the first name, which no
        // system is expected to have, and contradicts the second, so the rest of the test can see
        // whether the class pushed the name's own match aside.
        const auto doc = readRtf("{\\rtf1{\\fonttbl{\\f0\\froman Ordwick Missing Font;}"
                                 "{\\f1\\froman Consolas;}}{\\f0 missing}{\\f1 code}}");
        QCOMPARE(formatOf(*doc, "missing")->fontStyleHint(), QFont::Serif);
        // Where the system has its own match for the name, the document's class does not
        // override it: a monospaced stand-in for Consolas stays monospaced.
        if (!QFontInfo(QFont("Consolas")).fixedPitch())
            QSKIP("the system has no monospaced match for Consolas");
        // QFontInfo describes the font the system really picks for the request, which is what
        // matters here; the QFont alone would repeat the requested name.
        QVERIFY(QFontInfo(formatOf(*doc, "code")->font()).fixedPitch());
        // Also where the view's own font has a class of its own.
        QFont viewFont(QStringLiteral("Verdana"));
        viewFont.setStyleHint(QFont::SansSerif);
        // resolve() takes over from the view's font what the document's font does not set itself.
        // The view's sans-serif hint could arrive that way and move the choice off the monospaced
        // match.
        QVERIFY(QFontInfo(formatOf(*doc, "code")->font().resolve(viewFont)).fixedPitch());
    }

    void laterTablesApplyToLaterText()
    {
        // Tables are applied as reading reaches them. "first" comes before the font table, so its
        // \f0 names no family, and it keeps the red it was given although a later colour table
        // makes entry 1 blue for "second".
        const auto doc = readRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\f0\\cf1 first}"
                                 "{\\colortbl;\\red0\\green0\\blue255;}{\\fonttbl{\\f0 Arial;}}"
                                 "{\\f0\\cf1 second}}");
        QCOMPARE(formatOf(*doc, "first")->foreground().color(), QColor(255, 0, 0));
        QVERIFY(formatOf(*doc, "first")->fontFamilies().toStringList().isEmpty());
        QCOMPARE(formatOf(*doc, "second")->foreground().color(), QColor(0, 0, 255));
        QCOMPARE(formatOf(*doc, "second")->fontFamilies().toStringList(), QStringList{"Arial"});
    }

    // Character formats: each word, its 0 form, groups restoring what was before.
    void characterFormats_data()
    {
        // Each row states the whole format expected at marker, not just the part it is about, so a
        // word that touches a neighbouring property fails too. underline and position hold
        // QTextCharFormat values as int. The body is read inside document(), hence 12 points and
        // Times New Roman where nothing else is set.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("underline");
        QTest::addColumn<bool>("strike");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("family");

        const int none = QTextCharFormat::NoUnderline;
        const int single = QTextCharFormat::SingleUnderline;
        const int normal = QTextCharFormat::AlignNormal;
        const QString times = "Times New Roman";
        QTest::newRow("default") << QByteArray("plain") << "plain" << false << false << none
                                 << false << 12.0 << normal << times;
        QTest::newRow("bold") << QByteArray("\\b bold") << "bold" << true << false << none << false
                              << 12.0 << normal << times;
        QTest::newRow("bold off") << QByteArray("\\b x\\b0 off") << "off" << false << false << none
                                  << false << 12.0 << normal << times;
        QTest::newRow("italic") << QByteArray("\\i it") << "it" << false << true << none << false
                                << 12.0 << normal << times;
        QTest::newRow("italic in a group ends with it")
            << QByteArray("{\\i x}after") << "after" << false << false << none << false << 12.0
            << normal << times;
        QTest::newRow("underline") << QByteArray("\\ul u") << "u" << false << false << single
                                   << false << 12.0 << normal << times;
        QTest::newRow("ulnone") << QByteArray("\\ul x\\ulnone n") << "n" << false << false << none
                                << false << 12.0 << normal << times;
        QTest::newRow("ul0") << QByteArray("\\ul x\\ul0 n") << "n" << false << false << none
                             << false << 12.0 << normal << times;
        QTest::newRow("dotted underline")
            << QByteArray("\\uld d") << "d" << false << false << int(QTextCharFormat::DotLine)
            << false << 12.0 << normal << times;
        QTest::newRow("wave underline")
            << QByteArray("\\ulwave w") << "w" << false << false
            << int(QTextCharFormat::WaveUnderline) << false << 12.0 << normal << times;
        QTest::newRow("strike") << QByteArray("\\strike s") << "s" << false << false << none << true
                                << 12.0 << normal << times;
        // \fs counts half-points: 36 gives 18 points, and the next row's 21 gives 10.5, which
        // would be lost if the size were kept as a whole number.
        QTest::newRow("font size in half-points")
            << QByteArray("\\fs36 big") << "big" << false << false << none << false << 18.0
            << normal << times;
        QTest::newRow("odd half-points") << QByteArray("\\fs21 mid") << "mid" << false << false
                                         << none << false << 10.5 << normal << times;
        // The number does not fit a 32-bit integer, so it has to be held in range while its digits
        // are read and must not wrap to a small or negative size. The size expected is the cap of
        // 1638 points.
        QTest::newRow("huge font size is capped")
            << QByteArray("\\fs99999999999 huge") << "huge" << false << false << none << false
            << 1638.0 << normal << times;
        QTest::newRow("font") << QByteArray("\\f1 sans") << "sans" << false << false << none
                              << false << 12.0 << normal << "Arial";
        // The expected family is empty: a font number missing from the table leaves the run
        // without a family of its own, and does not give it the Times New Roman of \f0.
        QTest::newRow("unknown font keeps the default family")
            << QByteArray("\\f7 x") << "x" << false << false << none << false << 12.0 << normal
            << "";
        QTest::newRow("superscript")
            << QByteArray("\\super up") << "up" << false << false << none << false << 12.0
            << int(QTextCharFormat::AlignSuperScript) << times;
        QTest::newRow("subscript")
            << QByteArray("\\sub dn") << "dn" << false << false << none << false << 12.0
            << int(QTextCharFormat::AlignSubScript) << times;
        QTest::newRow("nosupersub") << QByteArray("\\super x\\nosupersub n") << "n" << false
                                    << false << none << false << 12.0 << normal << times;
        // \plain goes back to the document's defaults, the font of \deff0 included, and not to
        // formats that an enclosing group had set.
        QTest::newRow("plain resets everything")
            << QByteArray("\\b\\i\\ul\\strike\\fs40\\f1\\super x\\plain p") << "p" << false << false
            << none << false << 12.0 << normal << times;
        QTest::newRow("all at once")
            << QByteArray("\\b\\i\\ul\\strike\\fs40\\f2\\sub all") << "all" << true << true
            << single << true << 20.0 << int(QTextCharFormat::AlignSubScript) << "Courier New";
    }
    void characterFormats()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, marker);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(int, underline);
        QFETCH(bool, strike);
        QFETCH(double, points);
        QFETCH(int, position);
        QFETCH(QString, family);

        const auto doc = readRtf(document(body));
        const auto format = formatOf(*doc, marker);
        QVERIFY(format);
        QCOMPARE(format->fontWeight() >= QFont::Bold, bold);
        QCOMPARE(format->fontItalic(), italic);
        QCOMPARE(int(format->underlineStyle()), underline);
        QCOMPARE(format->fontStrikeOut(), strike);
        QCOMPARE(format->fontPointSize(), points);
        QCOMPARE(int(format->verticalAlignment()), position);
        const QStringList families = format->fontFamilies().toStringList();
        // value(0) gives an empty string for an empty list, which is how the row with the unknown
        // font states that no family is set.
        QCOMPARE(families.value(0), family);
    }

    void colors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        // An invalid QColor() means that the property must not be set at all.
        QTest::newRow("none") << QByteArray("x") << QColor() << QColor();
        QTest::newRow("cf") << QByteArray("\\cf1 x") << QColor(255, 0, 0) << QColor();
        QTest::newRow("cf0 is automatic") << QByteArray("\\cf1\\cf0 x") << QColor() << QColor();
        QTest::newRow("cb") << QByteArray("\\cb2 x") << QColor() << QColor(0, 128, 0);
        QTest::newRow("highlight") << QByteArray("\\highlight1 x") << QColor() << QColor(255, 0, 0);
        QTest::newRow("highlight0 is none")
            << QByteArray("\\highlight1\\highlight0 x") << QColor() << QColor();
        // document() has the entries 0 to 2, so both 40 and 99999 lie past the table and must
        // leave the colour unset instead of taking some other entry.
        QTest::newRow("index past the table")
            << QByteArray("\\cf40\\cb99999 x") << QColor() << QColor();
        QTest::newRow("negative index") << QByteArray("\\cf-1 x") << QColor() << QColor();
    }
    void colors()
    {
        QFETCH(QByteArray, body);
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        const auto doc = readRtf(document(body));
        const auto format = formatOf(*doc, "x");
        QVERIFY(format);
        // Presence is compared before the colour: a brush that is not set reads as black, so the
        // colour alone could not tell automatic text from black text.
        QCOMPARE(format->hasProperty(QTextFormat::ForegroundBrush), foreground.isValid());
        if (foreground.isValid())
            QCOMPARE(format->foreground().color(), foreground);
        QCOMPARE(format->hasProperty(QTextFormat::BackgroundBrush), background.isValid());
        if (background.isValid())
            QCOMPARE(format->background().color(), background);
    }

    void hyperlinkLooksLikeALink()
    {
        // The second field writes its keyword in lower case after a space and still counts as a
        // link; its result sets a colour of its own. The third is no link and must look like
        // ordinary text.
        const auto doc = readRtf(document(
            "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org\"}}{\\fldrslt link}} "
            "{\\field{\\*\\fldinst{ hyperlink x}}{\\fldrslt{\\cf1 red}}} {\\field{\\*\\fldinst "
            "PAGE}{\\fldrslt page}} after"));
        const auto link = formatOf(*doc, "link");
        QVERIFY(link);
        QCOMPARE(link->underlineStyle(), QTextCharFormat::SingleUnderline);
        QCOMPARE(link->foreground().color(), QColor(0, 0, 255));
        QVERIFY(!link->isAnchor()); // shown, never opened
        // A colour set within the result wins over the blue of the link. The two checks below see
        // that the link's look does not run on into the text after the field.
        QCOMPARE(formatOf(*doc, "red")->foreground().color(), QColor(255, 0, 0));
        QCOMPARE(formatOf(*doc, "page")->underlineStyle(), QTextCharFormat::NoUnderline);
        QCOMPARE(formatOf(*doc, "after")->underlineStyle(), QTextCharFormat::NoUnderline);
    }

    // Paragraph formats: distances in twips become the document's pixels (15 twips each).
    void paragraphFormats_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("indent");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");

        const int left = Qt::AlignLeft;
        QTest::newRow("defaults") << QByteArray("p\\par") << "p" << left << 0.0 << 0.0 << 0.0 << 0.0
                                  << 0.0;
        QTest::newRow("centred") << QByteArray("\\qc c\\par") << "c" << int(Qt::AlignHCenter) << 0.0
                                 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("right") << QByteArray("\\qr r\\par") << "r" << int(Qt::AlignRight) << 0.0
                               << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("justified") << QByteArray("\\qj j\\par") << "j" << int(Qt::AlignJustify)
                                   << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("left again")
            << QByteArray("\\qc\\ql l\\par") << "l" << left << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // 720 / 15 = 48, 1440 / 15 = 96 and -360 / 15 = -24: a negative \fi is a hanging indent
        // and keeps its sign.
        QTest::newRow("indents") << QByteArray("\\li720\\ri1440\\fi-360 i\\par") << "i" << left
                                 << 48.0 << 96.0 << -24.0 << 0.0 << 0.0;
        QTest::newRow("space before and after") << QByteArray("\\sb240\\sa120 s\\par") << "s"
                                                << left << 0.0 << 0.0 << 0.0 << 16.0 << 8.0;
        QTest::newRow("pard resets") << QByteArray("\\qc\\li720\\sb240 x\\par\\pard p\\par") << "p"
                                     << left << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("formats carry to the next paragraph")
            << QByteArray("\\qc\\li720 x\\par n\\par") << "n" << int(Qt::AlignHCenter) << 48.0
            << 0.0 << 0.0 << 0.0 << 0.0;
        // The format is taken when the paragraph ends, so \qr still counts although it comes after
        // the text. Setting it at the first character would leave this paragraph on the left.
        QTest::newRow("the format at the paragraph mark counts")
            << QByteArray("late\\qr\\par") << "late" << int(Qt::AlignRight) << 0.0 << 0.0 << 0.0
            << 0.0 << 0.0;
        QTest::newRow("the last paragraph needs no mark")
            << QByteArray("\\qc last") << "last" << int(Qt::AlignHCenter) << 0.0 << 0.0 << 0.0
            << 0.0 << 0.0;
        QTest::newRow("a group restores paragraph formats")
            << QByteArray("{\\qc\\li720 x\\par}after\\par") << "after" << left << 0.0 << 0.0 << 0.0
            << 0.0 << 0.0;
        // The cap is 31680 twips, or 2112 pixels, in both directions. As with the font size, the
        // digits go far past a 32-bit integer and must not wrap on the way.
        QTest::newRow("huge indents are capped")
            << QByteArray("\\li99999999999\\fi-99999999999 h\\par") << "h" << left << 2112.0 << 0.0
            << -2112.0 << 0.0 << 0.0;
        QTest::newRow("logical indents") << QByteArray("\\lin360\\rin720 g\\par") << "g" << left
                                         << 24.0 << 48.0 << 0.0 << 0.0 << 0.0;
    }
    void paragraphFormats()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, marker);
        QFETCH(int, alignment);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(double, indent);
        QFETCH(double, top);
        QFETCH(double, bottom);

        const auto doc = readRtf(document(body));
        const auto block = blockOf(*doc, marker);
        QVERIFY(block);
        const QTextBlockFormat format = block->blockFormat();
        QCOMPARE(int(format.alignment() & Qt::AlignHorizontal_Mask), alignment);
        QCOMPARE(format.leftMargin(), left);
        QCOMPARE(format.rightMargin(), right);
        QCOMPARE(format.textIndent(), indent);
        QCOMPARE(format.topMargin(), top);
        QCOMPARE(format.bottomMargin(), bottom);
    }

    void lineSpacing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("height");
        QTest::newRow("single") << QByteArray("x\\par") << int(QTextBlockFormat::SingleHeight)
                                << 0.0;
        // With \slmult1 the value counts in 240ths of a line: 360 / 240 gives 150 percent, and 480
        // in the next row gives 200.
        QTest::newRow("one and a half lines") << QByteArray("\\sl360\\slmult1 x\\par")
                                              << int(QTextBlockFormat::ProportionalHeight) << 150.0;
        QTest::newRow("double") << QByteArray("\\sl480\\slmult1 x\\par")
                                << int(QTextBlockFormat::ProportionalHeight) << 200.0;
        // Without \slmult1 the value is a distance in twips, 300 / 15 = 20 pixels. Its sign
        // chooses the kind: positive is a minimum here, negative in the next row an exact height.
        QTest::newRow("at least") << QByteArray("\\sl300\\slmult0 x\\par")
                                  << int(QTextBlockFormat::MinimumHeight) << 20.0;
        QTest::newRow("exactly") << QByteArray("\\sl-300 x\\par")
                                 << int(QTextBlockFormat::FixedHeight) << 20.0;
        QTest::newRow("sl0 is single")
            << QByteArray("\\sl0\\slmult1 x\\par") << int(QTextBlockFormat::SingleHeight) << 0.0;
    }
    void lineSpacing()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, type);
        QFETCH(double, height);
        const auto doc = readRtf(document(body));
        const QTextBlockFormat format = doc->begin().blockFormat();
        QCOMPARE(format.lineHeightType(), type);
        // For single spacing the height has no meaning, so the type alone is checked.
        if (type != QTextBlockFormat::SingleHeight)
            QCOMPARE(format.lineHeight(), height);
    }

    void paragraphsSplitBlocks()
    {
        // \line breaks the line inside its paragraph: "two" and "three" share one block, joined by
        // U+2028. That makes four blocks, the third one empty, although the plain text has five
        // lines.
        const auto doc = readRtf(document("one\\par two\\line three\\par\\par four"));
        QCOMPARE(doc->blockCount(), 4);
        QCOMPARE(doc->toPlainText(), "one\ntwo\nthree\n\nfour");
        QCOMPARE(doc->findBlockByNumber(1).text(), u"two\u2028three"_qs);
    }

    void tabStopsCountFromTheFirstLine()
    {
        // RTF counts tab stops from the margin, while the expected positions count from where the
        // first line starts, 1440 - 720 = 720 twips. So 2160 becomes (2160 - 720) / 15 = 96. The
        // stop at 48 is not among the \tx words: the hanging indent adds it, (1440 - 720) / 15.
        const auto doc = readRtf(document("\\li1440\\fi-720\\tx360\\tx2160 a\\tab b\\par"));
        const QList<QTextOption::Tab> tabs = doc->begin().blockFormat().tabPositions();
        // The first line starts at 720 twips: the stop at 360 lies behind it.
        QCOMPARE(tabs.size(), 2);
        QCOMPARE(tabs[0].position, 48.0); // the hanging indent at 1440
        QCOMPARE(tabs[1].position, 96.0); // 2160
    }

    // The view wraps at its width and never scrolls sideways: a stop past its right
    // edge is drawn at the edge, so the text after the tab stays on its line.
    void tabStopsPastTheWidthStopAtItsEdge_data()
    {
        // The stops lie far outside the 300 pixels that the test sets: 20000 twips are 1333 pixels
        // and 9000 are 600. The last row has a stop at 48 pixels before the far one, which has to
        // stay where it is.
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("right") << document("\\tqr\\tx20000 Contents\\tab 7\\par");
        QTest::newRow("right with dots") << document("\\tqr\\tldot\\tx20000 Contents\\tab 7\\par");
        QTest::newRow("centre") << document("\\tqc\\tx20000 Contents\\tab 7\\par");
        QTest::newRow("indented") << document(
            "\\li1440\\ri720\\fi-360\\tqr\\tx9000 Contents\\tab 7\\par");
        QTest::newRow("after a stop that fits")
            << document("\\tx720\\tqr\\tx20000 1\\tab Contents\\tab 7\\par");
    }

    void tabStopsPastTheWidthStopAtItsEdge()
    {
        QFETCH(QByteArray, rtf);
        const auto doc = readRtf(rtf);
        // The stops are noted before a width is set, to be compared once the document is wide
        // again. Fitting them to a width must not lose what the document states.
        const QList<QTextOption::Tab> stated = doc->begin().blockFormat().tabPositions();
        // Asking for the block's rectangle first makes the layout catch up to this block; the line
        // count read afterwards then belongs to the current width.
        const auto lines = [&] {
            doc->documentLayout()->blockBoundingRect(doc->begin());
            return doc->begin().layout()->lineCount();
        };
        doc->setTextWidth(300);
        // QTRY_COMPARE runs the event loop while it waits, so the stops may also be fitted some
        // time after setTextWidth() has returned. Had the text after the tab wrapped, there would
        // be two lines.
        QTRY_COMPARE(lines(), 1);
        const QTextLine line = doc->begin().layout()->lineAt(0);
        QVERIFY(line.naturalTextWidth() <= line.width());
        // Wide enough again: the stops are as the document states them.
        doc->setTextWidth(3000);
        QTRY_COMPARE(doc->begin().blockFormat().tabPositions(), stated);
        QCOMPARE(lines(), 1);
    }

    void aViewFitsTheStopsToItsWidth()
    {
        QTextEdit view;
        view.setLineWrapMode(QTextEdit::WidgetWidth);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The document is read before the view takes it over, so no width is known while reading.
        // The stops have to be fitted when the view lays the document out, after it is resized and
        // shown.
        auto *doc = new QTextDocument(&view);
        RtfReader::read(document("\\tqr\\tldot\\tx20000 Contents\\tab 7\\par"), doc);
        view.setDocument(doc);
        view.resize(320, 200);
        view.show();
        QTRY_COMPARE(doc->begin().layout()->lineCount(), 1);
    }

    void aTabStopAtTheHangingIndentIsNotDoubled()
    {
        // The first line starts at 360 - 360 = 0. The stop that the hanging indent brings and the
        // stated \tx360 both lie at 360 / 15 = 24 pixels and must become one: with two, the tab
        // after the number could go to the second.
        const auto doc = readRtf(document("\\li360\\fi-360\\tx360 {\\listtext 1.\\tab}one\\par"));
        const QList<QTextOption::Tab> tabs = doc->begin().blockFormat().tabPositions();
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs[0].position, 24.0);
    }

    void defaultTabStops_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<double>("distance");
        // The distance without \deftab is 720 twips, 48 pixels. A distance of zero would leave
        // tabs without any width, so \deftab0 keeps that same default.
        QTest::newRow("half an inch unless told") << QByteArray("{\\rtf1 x}") << 48.0;
        QTest::newRow("deftab") << QByteArray("{\\rtf1\\deftab1440 x}") << 96.0;
        QTest::newRow("deftab0 is refused") << QByteArray("{\\rtf1\\deftab0 x}") << 48.0;
    }
    void defaultTabStops()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(double, distance);
        QCOMPARE(readRtf(rtf)->defaultTextOption().tabStopDistance(), distance);
    }

    void tabStops()
    {
        // \tqr and \tqc apply to the one \tx that follows them: the first stop stays a left tab
        // and the third is centred, not right. The positions are 720 / 15 = 48 and 2880 / 15 =
        // 192.
        const auto doc = readRtf(document("\\tx720\\tqr\\tx2880\\tqc\\tx4320 a\\tab b\\par"));
        const QList<QTextOption::Tab> tabs = doc->begin().blockFormat().tabPositions();
        QCOMPARE(tabs.size(), 3);
        QCOMPARE(tabs[0].position, 48.0);
        QCOMPARE(tabs[0].type, QTextOption::LeftTab);
        QCOMPARE(tabs[1].position, 192.0);
        QCOMPARE(tabs[1].type, QTextOption::RightTab);
        QCOMPARE(tabs[2].type, QTextOption::CenterTab);
    }

    // Lists: the bullet text from \listtext or \pntext, once, with the hanging indent.
    void lists_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The byte B7 becomes a bullet because \f3 is the symbol font. The final \par opens an
        // empty paragraph, hence the "\n" at the end; the last row has no final \par and no such
        // "\n".
        QTest::newRow("listtext")
            << QByteArray("{\\listtext\\pard\\plain\\f3 \\'b7\\tab}\\ls1\\fi-360\\li720 one\\par"
                          "{\\listtext\\pard\\plain\\f3 \\'b7\\tab}two\\par")
            << u"\u2022\tone\n\u2022\ttwo\n"_qs;
        // The \pn group repeats the bullet as part of the list's description. It is skipped, or
        // the bullet would show twice.
        QTest::newRow("pntext with its pn destination")
            << QByteArray("{\\pntext\\f3\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf3\\pnindent0{\\pntxtb "
                          "\\'b7}}\\fi-360\\li720 item\\par")
            << u"\u2022\titem\n"_qs;
        QTest::newRow("pn without star is skipped too")
            << QByteArray("{\\pn\\pnlvlbody\\pndec{\\pntxta .}}{\\pntext 1.\\tab}first\\par")
            << u"1.\tfirst\n"_qs;
        // A paragraph that carries both kinds of bullet text shows one of them, in whichever order
        // they come; the two paragraphs here try both orders.
        QTest::newRow("listtext and pntext: the bullet once")
            << QByteArray("{\\listtext 1.\\tab}{\\pntext 1.\\tab}first\\par{\\pntext "
                          "2.\\tab}{\\listtext 2.\\tab}second\\par")
            << u"1.\tfirst\n2.\tsecond\n"_qs;
        QTest::newRow("numbered") << QByteArray("{\\listtext 1.\\tab}a\\par{\\listtext 2.\\tab}b")
                                  << u"1.\ta\n2.\tb"_qs;
    }
    void lists()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // These rows need a symbol font as \f3, which kFonts does not have, so the document is put
        // together here and not by document().
        const QByteArray rtf =
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}}" + body + "}";
        QCOMPARE(plainText(rtf), text);
    }

    void listIndentAndTab()
    {
        // \fs40 stands before the bullet's group. The \plain inside takes the bullet back to 12
        // points, and the item after the group has to be at 20 again.
        const auto doc =
            readRtf(document("\\fs40{\\listtext\\pard\\plain \\bullet\\tab}\\ls1\\fi-360\\li720 "
                             "item\\par\\pard after"));
        const auto item = blockOf(*doc, "item");
        QVERIFY(item);
        QCOMPARE(item->blockFormat().leftMargin(), 48.0);
        QCOMPARE(item->blockFormat().textIndent(), -24.0);
        // Tab positions count from the first line's start, 24 pixels left of the text.
        const QList<QTextOption::Tab> tabs = item->blockFormat().tabPositions();
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs[0].position, 24.0);
        // The bullet's own \pard\plain stays inside its group.
        QCOMPARE(formatOf(*doc, u"\u2022"_qs)->fontPointSize(), 12.0);
        QCOMPARE(formatOf(*doc, "item")->fontPointSize(), 20.0);
        QCOMPARE(blockOf(*doc, "after")->blockFormat().leftMargin(), 0.0);
    }

    // Pictures: PNG and JPEG are shown, sized from their goals; others and broken ones are not.
    void pictures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QString>("text");

        const QByteArray png = encodedImage("PNG", 3, 2);
        const QByteArray jpeg = encodedImage("JPG", 8, 4);
        QTest::newRow("png at its own size")
            << "a" + picture("pngblip", png) + "b" << 1 << QSizeF(3, 2) << u"a\uFFFCb"_qs;
        // The goal sizes are in twips: 1500 / 15 = 100 and 750 / 15 = 50 pixels. The stored image
        // keeps its 3 x 2 pixels; just the size it is shown at changes. In the next row the scales
        // halve the width to 50 and double the height to 100.
        QTest::newRow("png with goal sizes")
            << picture("pngblip", png, "\\picw3\\pich2\\picwgoal1500\\pichgoal750") << 1
            << QSizeF(100, 50) << u"\uFFFC"_qs;
        QTest::newRow("png scaled")
            << picture("pngblip", png, "\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200")
            << 1 << QSizeF(50, 100) << u"\uFFFC"_qs;
        QTest::newRow("jpeg") << picture("jpegblip", jpeg) << 1 << QSizeF(8, 4) << u"\uFFFC"_qs;
        QTest::newRow("inside shppict, fallback skipped")
            << "{\\*\\shppict" + picture("pngblip", png) +
                   "}{\\nonshppict{\\pict\\wmetafile8 0102}}"
            << 1 << QSizeF(3, 2) << u"\uFFFC"_qs;
        // Both insertions are at even places, so the white space falls between the pairs of digits
        // that make a byte.
        QTest::newRow("hex with line breaks and spaces")
            << "{\\pict\\pngblip\n" + png.toHex().insert(10, "\r\n").insert(20, "  ") + "}" << 1
            << QSizeF(3, 2) << u"\uFFFC"_qs;
        // After \bin and its one delimiter space come exactly png.size() raw bytes, which may
        // include braces and backslashes. The x behind the group shows that the count was kept and
        // reading went on at the right place.
        QTest::newRow("binary data")
            << "{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}x" << 1
            << QSizeF(3, 2) << u"\uFFFCx"_qs;
        // The skipped groups hold digits and letters that are valid hex. Taken as picture data
        // they would damage the PNG.
        QTest::newRow("picture properties are skipped")
            << "{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv 12}}}\\pngblip{\\*\\blipuid "
               "0123456789abcdef}" +
                   png.toHex() + "}"
            << 1 << QSizeF(3, 2) << u"\uFFFC"_qs;
        QTest::newRow("metafile") << "a" + picture("wmetafile8", png) + "b" << 0 << QSizeF()
                                  << "ab";
        QTest::newRow("emf") << picture("emfblip", png) << 0 << QSizeF() << "";
        QTest::newRow("truncated png")
            << "a" + picture("pngblip", png.first(png.size() / 2)) + "b" << 0 << QSizeF() << "ab";
        QTest::newRow("not a png at all")
            << "a" + picture("pngblip", "hello") + "b" << 0 << QSizeF() << "ab";
        // 12000 x 12000 is 144 million pixels, far past the 4096 x 4096 that picturePixelLimits()
        // finds to be the limit, and the input that claims them is a few dozen bytes.
        QTest::newRow("png claiming too many pixels")
            << "a" + picture("pngblip", pngHeaderClaiming(12000, 12000)) + "b" << 0 << QSizeF()
            << "ab";
        QTest::newRow("hidden picture")
            << "{\\v" + picture("pngblip", png) + "}" << 0 << QSizeF() << "";
        // The inner group's 00 must not get into the outer picture's data, nor may the inner group
        // count as a picture of its own.
        QTest::newRow("nested pict is not a second picture")
            << "{\\pict\\pngblip{\\pict\\pngblip 00}" + png.toHex() + "}" << 1 << QSizeF(3, 2)
            << u"\uFFFC"_qs;
    }
    void pictures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        QFETCH(QSizeF, size);
        QFETCH(QString, text);

        const auto doc = readRtf(document(body));
        QCOMPARE(doc->toPlainText(), text);
        const QList<QTextImageFormat> found = images(*doc);
        QCOMPARE(found.size(), count);
        if (count == 0)
            return;
        QCOMPARE(QSizeF(found[0].width(), found[0].height()), size);
        // The format carries just a name; the pixels are kept as an image resource of the document
        // under that name, and both have to be there for the picture to be drawn.
        const QVariant resource =
            doc->resource(QTextDocument::ImageResource, QUrl(found[0].name()));
        const QImage image = resource.value<QImage>();
        QVERIFY(!image.isNull());
        // The pictures hold 3 x 2 or 8 x 4 pixels whatever size they are shown at.
        QVERIFY(image.size() == QSize(3, 2) || image.size() == QSize(8, 4));
        if (image.size() == QSize(3, 2))
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
    }

    // Decoded pictures are bounded one by one and for the whole document.
    void picturePixelLimits_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("shown");
        // 4096 x 4096 is 16,777,216 pixels and is still shown; 4097 x 4097 is not. Of five
        // pictures at the limit four are shown, so the document's own limit takes four of that
        // size and not a fifth.
        QTest::newRow("at the limit of one picture") << 4096 << 1 << 1;
        QTest::newRow("one row past it") << 4097 << 1 << 0;
        QTest::newRow("past the limit of the document") << 4096 << 5 << 4;
    }
    void picturePixelLimits()
    {
        QFETCH(int, side);
        QFETCH(int, copies);
        QFETCH(int, shown);
        // One bit per pixel keeps the test's own image at 2 MiB, and the single colour makes the
        // PNG small, so that the number of pixels is what is tested and not the size of the input.
        QImage image(side, side, QImage::Format_Mono);
        image.fill(1);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        QByteArray body;
        for (int i = 0; i < copies; ++i)
            body += picture("pngblip", png);
        QCOMPARE(images(*readRtf(document(body))).size(), shown);
    }

    // The converter runs as a child under limits; one that hangs, floods its output
    // or crashes is ended and its picture not drawn. Each row stands in a script for
    // the converter a hostile picture could turn it into.
    void metafileConverterIsHeldToItsLimits_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("svg");
        // The shell reports the limits it was started under: memory in KiB, hence the division by
        // 1024, processor time in seconds, and 0 for the size of a core file.
        QTest::newRow("memory and processor limits")
            << QByteArray("ulimit -v; ulimit -t; ulimit -c")
            << QByteArray::number(RtfMetafile::kMemoryBytes / 1024) + "\n" +
                   QByteArray::number(RtfMetafile::kCpuSeconds) + "\n0\n";
        // exec puts the program in the shell's place under the same process number, so the number
        // written down at the start of the script is that of the process that hangs.
        QTest::newRow("hangs") << QByteArray("exec sleep 600") << QByteArray();
        QTest::newRow("spins") << QByteArray("while :; do :; done") << QByteArray();
        QTest::newRow("floods its output") << QByteArray("exec cat /dev/zero") << QByteArray();
        // The script prints a picture before it ends itself by a signal. The empty result shows
        // that the output of a crashed converter is dropped; the next row asks the same for an
        // exit code other than 0.
        QTest::newRow("crashes") << QByteArray("echo '<svg/>'; kill -SEGV $$") << QByteArray();
        QTest::newRow("fails") << QByteArray("echo '<svg/>'; exit 1") << QByteArray();
        QTest::newRow("leaves its input unread") << QByteArray("exit 0") << QByteArray();
    }
    void metafileConverterIsHeldToItsLimits()
    {
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, svg);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile converter(dir.filePath("converter"));
        QVERIFY(converter.open(QIODevice::WriteOnly));
        // The script first writes down its own process number, by which the test can look for the
        // child afterwards.
        converter.write("#!/bin/sh\necho $$ > " + QFile::encodeName(dir.filePath("pid")) + "\n" +
                        script + "\n");
        // The file has to be closed before it is run: part of the script may still be in QFile's
        // buffer, and the system may refuse to start a file that is open for writing.
        converter.close();
        QVERIFY(converter.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString before = RtfMetafile::converter();
        RtfMetafile::setConverter(converter.fileName());
        // More than a pipe holds, so that a child that stops reading leaves it unwritten.
        const QByteArray out = RtfMetafile::toSvg(QByteArray(4 * 1024 * 1024, 'x'), 500);
        // The former converter is put back before the first comparison. QCOMPARE returns from the
        // test when it fails, and the tests after it would go on with the script.
        RtfMetafile::setConverter(before);
        QCOMPARE(out, svg);
        // The child is gone, not left running.
        QFile pidFile(dir.filePath("pid"));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLong());
        QVERIFY(pid > 0);
        // Signal 0 is not delivered; kill() merely reports whether the process exists. A child
        // that has ended but was not waited for would still count as existing, so -1 shows that it
        // was also reaped.
        QCOMPARE(::kill(pid, 0), -1);
    }

    // A document's pictures share one time budget: once hung converters have used
    // it, the rest are frames without a converter started.
    void metafilesShareTheDocumentsTime()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile converter(dir.filePath("converter"));
        QVERIFY(converter.open(QIODevice::WriteOnly));
        // Each start appends one line to the file, so the number of its lines is the number of
        // converters started.
        converter.write("#!/bin/sh\necho started >> " + QFile::encodeName(dir.filePath("runs")) +
                        "\nexec sleep 600\n");
        converter.close();
        QVERIFY(converter.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QByteArray body;
        for (int i = 0; i < 5; ++i)
            body += picture("wmetafile8", "0100090000", "\\picwgoal150\\pichgoal150");
        const QString before = RtfMetafile::converter();
        RtfMetafile::setConverter(converter.fileName());
        const auto doc = readRtf(document(body));
        RtfMetafile::setConverter(before);
        // All five pictures keep their place, also those for which no time was left.
        QCOMPARE(images(*doc).size(), 5);
        QFile runs(dir.filePath("runs"));
        QVERIFY(runs.open(QIODevice::ReadOnly));
        // A converter that hangs uses up the whole time allowed for one picture, so the budget
        // divided by that time is the number that can be started before the rest go without.
        QCOMPARE(runs.readAll().count('\n'),
                 qsizetype(RtfReader::kMetafileBudgetMs / RtfMetafile::kTimeoutMs));
    }

    // Damaged and hostile metafiles end within the converter's limits and keep their
    // place at their stated size, drawn or as a frame.
    void hostileMetafilesKeepTheirPlace_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("data");
        const QByteArray wmf = QByteArray::fromHex("010009000003"
                                                   "21000000" // size in words
                                                   "0000"
                                                   "07000000"
                                                   "0000"
                                                   "040000000301080005000000"
                                                   "0b0200000000"
                                                   "050000000c02e803d007"
                                                   "070000001b04e803d00700000000"
                                                   "030000000000");
        QTest::newRow("garbage") << QByteArray("wmetafile8") << QByteArray(4096, '\xA5');
        QTest::newRow("truncated wmf") << QByteArray("wmetafile8") << wmf.first(30);
        const QByteArray wide = QByteArray::fromHex("d7cdc69a000000800080ff7fff7fa005000000000000");
        QTest::newRow("placeable wmf, the widest bounds") << QByteArray("wmetafile8") << wide + wmf;
        QByteArray records = wmf;
        // The byte changed is the lowest one of the size: 0x21, the 33 words that the data really
        // has, becomes 0xFF, which claims 255.
        records[6] = '\xff'; // the header claims more words than there are
        QTest::newRow("wmf longer than its data") << QByteArray("wmetafile8") << records;
        QByteArray emf(88, '\0');
        emf[0] = 1;
        emf[4] = 88;
        // The replacements below put in as many bytes as they take out, so the header keeps the 88
        // bytes that its byte 4 states.
        emf.replace(8, 16, QByteArray::fromHex("0000008000000080ffffff7fffffff7f"));
        emf.replace(24, 16, QByteArray::fromHex("0000008000000080ffffff7fffffff7f"));
        emf.replace(40, 4, " EMF");
        QTest::newRow("emf, the widest bounds, no records") << QByteArray("emfblip") << emf;
        // A reader that moves on by the size of each record would stay at this one for good.
        QByteArray looping = emf + QByteArray::fromHex("2b00000000000000"); // a record of size 0
        QTest::newRow("emf record of no size") << QByteArray("emfblip") << looping;
    }
    void hostileMetafilesKeepTheirPlace()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, data);
        // The goals of 1500 and 750 twips give the 100 x 50 pixels checked below. Both the format
        // and the stored image must have that size, whether the metafile was drawn or a frame took
        // its place.
        const auto doc = readRtf(
            document("a" + picture(kind.constData(), data, "\\picwgoal1500\\pichgoal750") + "b"));
        QCOMPARE(doc->toPlainText(), u"a\uFFFCb"_qs);
        const QList<QTextImageFormat> found = images(*doc);
        QCOMPARE(found.size(), 1);
        QCOMPARE(QSizeF(found[0].width(), found[0].height()), QSizeF(100, 50));
        const QImage image =
            doc->resource(QTextDocument::ImageResource, QUrl(found[0].name())).value<QImage>();
        QCOMPARE(image.size(), QSize(100, 50));
    }

    // A view's document is whole before its metafiles are converted: frames of their
    // size that the drawn pictures replace one by one; a view loaded again or gone
    // meanwhile gets nothing from the conversions it left.
    void viewsDrawMetafilesAfterTheirDocument()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile converter(dir.filePath("converter"));
        QVERIFY(converter.open(QIODevice::WriteOnly));
        // The script reads its input to the end, then waits 0.3 seconds, which leaves time to see
        // the document while its pictures are still frames. The red it draws tells a converted
        // picture from a frame.
        converter.write("#!/bin/sh\ncat >/dev/null\nsleep 0.3\n"
                        "echo '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                        "height=\"10\"><rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                        "</svg>'\n");
        converter.close();
        QVERIFY(converter.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QByteArray body;
        for (int i = 0; i < 3; ++i)
            body += picture("wmetafile8", "0100090000", "\\picwgoal150\\pichgoal150");
        QFile file(dir.filePath("pictures.rtf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document("a" + body + "b"));
        file.close();
        const QString before = RtfMetafile::converter();
        RtfMetafile::setConverter(converter.fileName());
        // Looks the picture up by name on each call, because the resource under that name is
        // replaced when the conversion is done. A name that the document does not know gives a
        // null image and so false.
        const auto red = [](const QTextDocument *doc, const QString &name) {
            const QImage image =
                doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
            return image.size() == QSize(10, 10) && image.pixel(5, 5) == qRgb(255, 0, 0);
        };
        auto view = std::make_unique<RichTextView>();
        view->loadFile(file.fileName());
        const QTextDocument *doc = view->document();
        QCOMPARE(doc->toPlainText(), u"a\uFFFC\uFFFC\uFFFCb"_qs);
        const QList<QTextImageFormat> found = images(*doc);
        QCOMPARE(found.size(), 3);
        for (const QTextImageFormat &image : found) {
            // The event loop has not run since loadFile() returned, so these are the frames:
            // already 150 / 15 = 10 pixels on each side, but not red.
            QCOMPARE(doc->resource(QTextDocument::ImageResource, QUrl(image.name()))
                         .value<QImage>()
                         .size(),
                     QSize(10, 10));
            QVERIFY(!red(doc, image.name()));
        }
        // The results arrive through the event loop, which this macro runs while it waits. Three
        // conversions of 0.3 seconds, one after the other, take about a second of the five
        // allowed.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(found.begin(), found.end(),
                        [&](const QTextImageFormat &image) { return red(doc, image.name()); }),
            5000);
        // Loaded again and closed while the first picture is converted.
        view->loadFile(file.fileName());
        view->loadFile(file.fileName());
        // The document is asked for again, since loading may have given the view another one than
        // doc.
        QVERIFY(!red(view->document(), found[0].name()));
        view.reset();
        // The wait outlasts the 0.3 seconds of a conversion under way when the view was deleted. A
        // result delivered to the view that is gone would thus show while this test still runs;
        // the script stays set until then.
        QTest::qWait(500);
        RtfMetafile::setConverter(before);
    }

    void readingReplacesTheContent()
    {
        QTextDocument doc;
        // The first document brings a picture so that the second reading has something to clear
        // away besides text: the image resource, which would otherwise stay in the document
        // without being seen.
        RtfReader::read(document(picture("pngblip", encodedImage("PNG", 2, 2)) + "first"), &doc);
        const QString firstImage = images(doc).value(0).name();
        QVERIFY(!firstImage.isEmpty());
        RtfReader::read(document("second"), &doc);
        QCOMPARE(doc.toPlainText(), "second");
        QVERIFY(images(doc).isEmpty());
        QVERIFY(doc.resource(QTextDocument::ImageResource, QUrl(firstImage)).isNull());
        RtfReader::read("{\\rtf1 x}", nullptr); // no document, nothing to do
    }

    // Tables: each row one paragraph, cells separated by tabs at the cell boundaries.
    void tables_data()
    {
        // shown is in the notation of structure(), so the cells have to be those of a QTextTable.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one row")
            << QByteArray("\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row")
            << "[a|b]";
        QTest::newRow("two rows")
            << QByteArray("\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\cellx2000\\cellx4000\\intbl c\\cell d\\cell\\row\\pard after")
            << "[a|b/c|d]\nafter";
        QTest::newRow("empty cells keep their place")
            << QByteArray("\\trowd\\cellx1\\cellx2\\cellx3\\intbl a\\cell\\cell c\\cell\\row")
            << "[a||c]";
        // The row's definition comes after its cells here, so a row can be laid out only once \row
        // is reached.
        QTest::newRow("cell properties after the cells, as Word writes them")
            << QByteArray("\\pard\\intbl{x\\cell}{y\\cell}{\\trowd\\trgaph108\\cellx1000\\cellx2000"
                          "\\row}")
            << "[x|y]";
        // The \par before \cell ends the cell's paragraph and must not leave an empty one behind
        // it: the first cell reads "1" and not "1~".
        QTest::newRow("a paragraph in every cell, as pandoc writes them")
            << QByteArray("\\trowd\\cellx2000\\cellx4000{\\pard\\intbl\\qr 1\\par}\\cell"
                          "{\\pard\\intbl two\\par}\\cell\\row\\pard after\\par")
            << "[1|two]\nafter";
        QTest::newRow("paragraphs inside a cell")
            << QByteArray("\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\par b\\cell c\\cell\\row")
            << "[a~b|c]";
        QTest::newRow("text before and after")
            << QByteArray("before\\par\\trowd\\cellx2000\\pard\\intbl a\\cell\\row\\pard after")
            << "before\n[a]\nafter";
        // The second row has a cell more than the first. The table grows by a column, and the
        // first row gets an empty cell in it.
        QTest::newRow("a row with more cells adds columns")
            << QByteArray("\\trowd\\cellx2000\\pard\\intbl a\\cell\\row"
                          "\\trowd\\cellx2000\\cellx4000\\pard\\intbl b\\cell c\\cell\\row")
            << "[a|/b|c]";
        // The row's end is stated twice, within the skipped-looking properties group and after it,
        // but one row is expected.
        QTest::newRow("nested cells read as cells of their own")
            << QByteArray("\\intbl a\\nestcell b\\nestcell{\\*"
                          "\\nesttableprops\\trowd\\nestrow}\\nestrow")
            << "[a|b]";
    }
    void tables()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QCOMPARE(structure(*readRtf(document(body))), shown);
    }

    void tableCellsFollowTheRowDefinition()
    {
        const auto doc = readRtf(document(
            "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw30\\clbrdrb\\brdrdb\\clcbpat1"
            "\\cellx1932\\clbrdrl\\brdrs\\brdrcf2\\cellx3972\\pard\\intbl\\qr a\\cell "
            "b\\cell\\row"));
        const QList<QTextTable *> found = tablesOf(*doc);
        QCOMPARE(found.size(), 1);
        const QTextTable *table = found.first();
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        // Shares of the width between the page's margins: 12240 - 2 x 1800 twips.
        QCOMPARE(widths[0], QTextLength(QTextLength::PercentageLength, (1932 + 108) / 86.4));
        QCOMPARE(widths[1], QTextLength(QTextLength::PercentageLength, (3972 - 1932) / 86.4));

        const QTextTableCellFormat first = table->cellAt(0, 0).format().toTableCellFormat();
        // \brdrw30 is 30 / 15 = 2 pixels. The second cell's border states no width and is expected
        // to be 1 pixel.
        QCOMPARE(first.topBorder(), 2.0);
        QCOMPARE(first.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
        QCOMPARE(first.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
        // Borders and shading belong to the one \cellx that follows them: the first cell has no
        // left border, and the second, further down, no background.
        QCOMPARE(first.leftBorder(), 0.0);
        QCOMPARE(first.background().color(), QColor(255, 0, 0));
        QCOMPARE(first.leftPadding(), 108 / 15.0);
        const QTextTableCellFormat second = table->cellAt(0, 1).format().toTableCellFormat();
        QCOMPARE(second.leftBorder(), 1.0);
        QCOMPARE(second.leftBorderBrush().color(), QColor(0, 128, 0));
        QCOMPARE(second.background().style(), Qt::NoBrush);
        // A right-aligned cell keeps its text in its cell, at the cell's right.
        QCOMPARE(table->cellAt(0, 0).firstCursorPosition().blockFormat().alignment(),
                 Qt::AlignRight);
    }

    void aTableWiderThanThePageFitsTheView()
    {
        // The page leaves 11906 - 1000 - 906 = 10000 twips, but the table is 15000 wide. Its
        // columns then share the table's own width, 3000 / 15000 = 20 percent and 80; measured by
        // the page they would come to 150 percent.
        const auto doc =
            readRtf(document("\\paperw11906\\margl1000\\margr906"
                             "\\trowd\\cellx3000\\cellx15000\\pard\\intbl a\\cell b\\cell\\row"));
        const QList<QTextLength> widths = tablesOf(*doc).first()->format().columnWidthConstraints();
        QCOMPARE(widths[0].rawValue() + widths[1].rawValue(), 100.0);
        QCOMPARE(widths[0].rawValue(), 20.0);
    }

    void longTablesGoOnInANewTable()
    {
        // Ten rows more than one table may have, numbered from 0, so the last one reads "r" and
        // kMaxRows + 9. The checks see that the rows go on in a second table and that none is
        // lost.
        QByteArray body;
        for (int i = 0; i < RtfTable::kMaxRows + 10; ++i)
            body += "\\trowd\\cellx2000\\pard\\intbl r" + QByteArray::number(i) + "\\cell\\row";
        const auto doc = readRtf(document(body));
        const QList<QTextTable *> found = tablesOf(*doc);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0]->rows() + found[1]->rows(), RtfTable::kMaxRows + 10);
        QCOMPARE(found[1]->cellAt(found[1]->rows() - 1, 0).firstCursorPosition().block().text(),
                 "r" + QString::number(RtfTable::kMaxRows + 9));
    }

    // A document that ends inside its table still has the table's cells merged.
    void tableAtTheEndKeepsItsMerges()
    {
        const auto doc = readRtf(document("\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000"
                                          "\\pard\\intbl a\\cell\\cell\\row"));
        const QList<QTextTable *> found = tablesOf(*doc);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->cellAt(0, 0).columnSpan(), 2);
    }

    // A merge down that never ends is not kept whole past the row limit.
    void endlessMergeDownGoesOnInANewTable()
    {
        // With the row that starts the merge there are kMaxRows + 11 rows. The first table must
        // stop at the limit with its merge closed over all its rows, instead of holding back rows
        // until the merge ends.
        QByteArray body = "\\trowd\\clvmgf\\cellx2000\\pard\\intbl top\\cell\\row";
        for (int i = 0; i < RtfTable::kMaxRows + 10; ++i)
            body += "\\trowd\\clvmrg\\cellx2000\\pard\\intbl\\cell\\row";
        const auto doc = readRtf(document(body));
        const QList<QTextTable *> found = tablesOf(*doc);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0]->rows(), RtfTable::kMaxRows);
        QCOMPARE(found[0]->cellAt(0, 0).rowSpan(), RtfTable::kMaxRows);
    }

    // Malformed and hostile input: no crash, no hang, the readable part is read.
    void hostile_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        QTest::newRow("missing closing braces")
            << QByteArray("{\\rtf1{\\b bold{\\i both") << "boldboth";
        // Closing braces before the document are passed over; the first one after "a" ends the
        // document, so the b is not read.
        QTest::newRow("extra closing braces") << QByteArray("}}}{\\rtf1 a}}}b") << "a";
        QTest::newRow("extra closing braces inside") << QByteArray("{\\rtf1 a{\\b b}}}c}") << "ab";
        QTest::newRow("only opening braces") << QByteArray(5000, '{') << "";
        QTest::newRow("only closing braces") << QByteArray(5000, '}') << "";

        QByteArray nested = "{\\rtf1 before";
        // The text past the depth limit is dropped, but the braces have to be counted all the
        // same: "after" is shown only if the reader is back at the right level. It must also not
        // use up the call stack on the way down.
        nested += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}');
        nested += "after}";
        QTest::newRow("100000 nested groups") << nested << "beforeafter";

        QByteArray atLimit = "{\\rtf1 ";
        // The group that opens the document is the first level, so kMaxGroupDepth - 1 more braces
        // reach the limit exactly.
        atLimit += QByteArray(RtfReader::kMaxGroupDepth - 1, '{') + "deep" +
                   QByteArray(RtfReader::kMaxGroupDepth - 1, '}');
        atLimit += "}";
        QTest::newRow("nesting up to the limit is read") << atLimit << "deep";

        QByteArray deepSkip = "{\\rtf1 a{\\*\\x" + QByteArray(3000, '{') + "}b";
        QTest::newRow("unbalanced skipped group swallows the rest") << deepSkip << "a";

        QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999\\li-99999999999999999\\cf99999999999"
                          "\\f-99999999999\\uc99999999999 x\\u99999999999999999999 yyy z}")
            << u"x\uFFFD"_qs;
        QTest::newRow("ten thousand digits")
            << QByteArray("{\\rtf1\\fs" + QByteArray(10000, '9') + " x}") << "x";
        // The stated length is far greater than what is left, so the data ends with the input; the
        // length must not be trusted for a position or an allocation.
        QTest::newRow("bin past the end") << QByteArray("{\\rtf1 a\\bin999999999 xyz") << "a";
        QTest::newRow("bin with braces inside")
            << QByteArray("{\\rtf1 a{\\*\\z\\bin3 }}{}b}") << "ab";
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
        QTest::newRow("picture cut off by the end")
            << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000") << "a";
        // The word must not be cut down to one that is known, such as \b, nor may its remaining
        // letters turn up as text.
        QTest::newRow("control word of 10000 letters")
            << QByteArray("{\\rtf1 a\\" + QByteArray(10000, 'b') + " c}") << "ac";
        QTest::newRow("long ignorable word skips its group")
            << QByteArray("{\\rtf1 a{\\*\\" + QByteArray(10000, 'q') + " x}c}") << "ac";
        // The word has 33 letters, one more than the 32 that are kept.
        QTest::newRow("word just over the length limit is unknown")
            << QByteArray("{\\rtf1\\" + QByteArray(32, 'b') + "b x}") << "x";
        QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
        QTest::newRow("hex escape at the end") << QByteArray("{\\rtf1 a\\'") << "a";
        QTest::newRow("\\u at the end") << QByteArray("{\\rtf1 a\\u") << "a";
        // A star with no control word after it skips nothing. "\*" takes no delimiter, so the
        // space before the b is text.
        QTest::newRow("star alone") << QByteArray("{\\rtf1{\\*}a{\\* b}}") << "a b";
        QTest::newRow("font table never closed")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial") << "";
        QTest::newRow("colour table with huge components")
            << QByteArray("{\\rtf1{\\colortbl;\\red99999\\green-5\\blue300;}\\cf1 x}") << "x";
        QTest::newRow("field instruction never ends")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK " + QByteArray(5000, 'x')) << "";
        QTest::newRow("fldrslt outside a field") << QByteArray("{\\rtf1{\\fldrslt r}}") << "r";
        // No \row and no row definition ever come, so there is no table: the cell ends show as
        // tabs in ordinary text.
        QTest::newRow("cells without a row")
            << QByteArray("{\\rtf1 a\\cell\\cell\\cell b}") << "a\t\t\tb";
    }
    void hostile()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(plainText(rtf), text);
    }

    void manyCellsAndTabsAreBounded()
    {
        QByteArray rtf = "{\\rtf1\\trowd";
        // Both the cell boundaries and the tab stops go far past their limits of kMaxCells and 64.
        // The two cells that have text must still come out in their places.
        for (int i = 0; i < 5000; ++i)
            rtf += "\\cellx" + QByteArray::number(i * 10 + 10) + "\\tx" + QByteArray::number(i);
        rtf += "\\intbl a\\cell b\\cell\\row}";
        const auto doc = readRtf(rtf);
        const QList<QTextTable *> found = tablesOf(*doc);
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0]->columns() <= RtfTable::kMaxCells);
        QCOMPARE(found[0]->cellAt(0, 1).firstCursorPosition().block().text(), "b");
        const QTextBlock inCell = found[0]->cellAt(0, 0).firstCursorPosition().block();
        QVERIFY(inCell.blockFormat().tabPositions().size() <= 64);
    }

    void inputPastTheLimitIsNotRead()
    {
        QByteArray rtf = "{\\rtf1 start ";
        // The spaces alone are as long as the limit, so "end" lies behind it for certain. The
        // notice at the close tells the user that the text was cut.
        rtf += QByteArray(RtfReader::kMaxInputBytes, ' ');
        rtf += "end}";
        const QString text = plainText(rtf);
        QVERIFY(text.startsWith("start"));
        QVERIFY(!text.contains("end"));
        QVERIFY(text.endsWith(RtfReader::cutNotice()));
    }

    void documentPastALimitEndsWithANotice_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<int>("count");
        // Together with the paragraph before the loop, count units go past the limit named in the
        // row, so the "end" behind them is not reached.
        QTest::newRow("paragraphs") << QByteArray("\\par ") << RtfReader::kMaxParagraphs;
        QTest::newRow("runs of text") << QByteArray("{\\b a}{\\i b}") << RtfReader::kMaxInsertions;
        QTest::newRow("table cells")
            << QByteArray("\\trowd\\cellx2000\\pard\\intbl a\\cell\\row\\pard ")
            << RtfReader::kMaxTableCells;
    }
    void documentPastALimitEndsWithANotice()
    {
        QFETCH(QByteArray, unit);
        QFETCH(int, count);
        QByteArray rtf = "{\\rtf1 start\\par ";
        for (int i = 0; i < count; ++i)
            rtf += unit;
        rtf += "end}";
        const auto doc = readRtf(rtf);
        const QString text = doc->toPlainText();
        QVERIFY(text.startsWith("start"));
        QVERIFY(!text.contains("end"));
        QVERIFY(text.endsWith(RtfReader::cutNotice()));
        QVERIFY(doc->blockCount() <= RtfReader::kMaxParagraphs + 2);
    }

    void documentEndingAtALimitHasNoNotice()
    {
        QByteArray rtf = "{\\rtf1 start";
        // The document reaches the paragraph limit and has nothing after it. The notice may come
        // only where something was left out, not as soon as the limit is met.
        for (int i = 0; i < RtfReader::kMaxParagraphs; ++i)
            rtf += "\\par ";
        rtf += "}";
        QVERIFY(!plainText(rtf).contains(RtfReader::cutNotice()));
    }

    void longTextIsReadWhole()
    {
        // Over 3 million characters in ordinary paragraphs: all of it is shown.
        const QByteArray line = "A line of help text that goes on for a while, as they do.";
        QByteArray rtf = "{\\rtf1\\ansi ";
        // The line has 57 characters, so 3,145,728 / 57 + 1 gives 55,189 lines; the added one
        // makes up for the division rounding down. With "last" there is one block more than lines.
        const int lines = 3 * 1024 * 1024 / int(line.size()) + 1;
        for (int i = 0; i < lines; ++i)
            rtf += line + "\\par\n";
        rtf += "last}";
        const auto doc = readRtf(rtf);
        QCOMPARE(doc->blockCount(), lines + 1);
        QCOMPARE(doc->lastBlock().text(), "last");
        QVERIFY(!doc->toPlainText().contains(RtfReader::cutNotice()));
    }

    void longUnbrokenRunGetsPlacesToBreak()
    {
        // Three full runs and 5 more letters need three break places, U+200B, and so give four
        // pieces.
        const QByteArray word(3 * RtfReader::kMaxUnbrokenRun + 5, 'x');
        const QString text = plainText("{\\rtf1 " + word + " short words}");
        const QStringList pieces = text.split(u'\u200B');
        QCOMPARE(pieces.size(), 4);
        // The 12 extra characters are those of " short words", which follow the run and hold no
        // break place of their own.
        for (const QString &piece : pieces)
            QVERIFY(piece.size() <= RtfReader::kMaxUnbrokenRun + 12);
        QCOMPARE(QString(text).remove(u'\u200B'), QString::fromLatin1(word + " short words"));
    }

    void longParagraphGoesOnInANewParagraph_data()
    {
        QTest::addColumn<QByteArray>("unit");
        // A break at a space takes the place of that space, so it has to be put back when the
        // pieces are joined; in text without spaces nothing is lost and the joint is empty.
        QTest::addColumn<QString>("joint"); // what stands between two pieces
        QTest::newRow("words") << QByteArray("word ") << " ";
        QTest::newRow("one unbroken word") << QByteArray("abcd") << "";
        QTest::newRow("escaped characters") << QByteArray("\\'e9\\u8364?") << "";
    }
    void longParagraphGoesOnInANewParagraph()
    {
        QFETCH(QByteArray, unit);
        QFETCH(QString, joint);
        // The count is one and a half paragraph lengths in units, not characters. With the 2
        // characters of the shortest unit that makes three paragraph lengths, with the 5 of "word
        // " seven and a half.
        const qsizetype units = 3 * RtfReader::kMaxParagraphLength / 2;
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (qsizetype i = 0; i < units; ++i)
            rtf += unit;
        rtf += "end}";
        const auto doc = readRtf(rtf);
        QVERIFY(doc->blockCount() > 1);
        QString joined;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            // length() counts the paragraph's end as one character, hence the + 1. The slack is
            // how far past the length the reader may go on to find a place to break.
            QVERIFY(block.length() <=
                    RtfReader::kMaxParagraphLength + RtfReader::kParagraphBreakSlack + 1);
            // A piece that ends in a space has kept it, so no joint is added there.
            if (!joined.isEmpty() && !joined.endsWith(u' '))
                joined += joint;
            joined += block.text();
        }
        QVERIFY(joined.endsWith("end"));
        // Nothing is lost but the space the break replaced; long runs gain places to break.
        joined.remove(u'\u200B');
        const QString whole = plainText("{\\rtf1\\ansi " + unit + "}");
        QCOMPARE(joined.size(), whole.size() * units + 3);
    }

    void randomBytes_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("rtfAlphabet");
        // The seeds are fixed, so a run that fails can be repeated with the same bytes by its
        // row's name.
        for (quint32 seed = 1; seed <= 8; ++seed) {
            QTest::addRow("any bytes, seed %u", seed) << seed << false;
            QTest::addRow("RTF-like bytes, seed %u", seed) << seed << true;
        }
    }
    void randomBytes()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, rtfAlphabet);
        // The backslash stands in the alphabet three times to come up more often, and its letters
        // can make up short control words by chance.
        static const QByteArray alphabet = "{}\\\\\\'*0123456789-abcdefuxbinparpictpngblip ;\r\n";
        static const QList<QByteArray> words = {
            "\\bin",    "\\pict",     "\\pngblip", "\\u",       "\\uc",      "\\fonttbl",
            "\\f",      "\\colortbl", "\\field",   "\\fldinst", "\\fldrslt", "\\listtext",
            "\\pntext", "\\par",      "\\cell",    "\\row",     "\\'",       "\\*",
            "\\plain",  "\\v",        "\\object",  "\\result",  "{",         "}"};
        QRandomGenerator random(seed);
        QByteArray rtf = "{\\rtf1 ";
        for (int i = 0; i < 200000; ++i) {
            if (!rtfAlphabet) {
                rtf.append(static_cast<char>(random.bounded(256)));
            } else if (random.bounded(4) == 0) {
                rtf.append(words[random.bounded(words.size())]);
            } else {
                rtf.append(alphabet[random.bounded(alphabet.size())]);
            }
        }
        const auto doc = readRtf(rtf);
        // Even an empty document counts one character, its final paragraph end. The test is mainly
        // that reading comes to an end and leaves a document that can still be asked.
        QVERIFY(doc->characterCount() >= 1);
    }
};

// Provides main() with the application object that the fonts, the text layout and the two view
// tests need before the first slot runs.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
