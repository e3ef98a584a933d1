// The reader held to LibreOffice's reading of documents that pandoc and LibreOffice
// wrote, or written by hand where they cannot write what is tested (how each was made
// and checked: tests/reference/README.md): the same text in the same paragraphs and
// table cells, with the same main formats.

#include "platform/rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>

namespace {

// The Help window's text view, less its frame and scroll bar, in pixels.
constexpr qreal kHelpViewWidth = 520;

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(ORDWICK_REFERENCE_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Text as a reader sees it: runs of white space as one space, invisible break
// places and soft hyphens gone.
QString normalized(QString text)
{
    text.remove(u'\u200B');
    text.remove(QChar::SoftHyphen);
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, u' ');
    return text.simplified();
}

QString alignment(const QTextBlock &block)
{
    const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight)
        return QStringLiteral("[right] ");
    if (align & Qt::AlignHCenter)
        return QStringLiteral("[centre] ");
    return QString();
}

QString tableText(const QTextTable *table);

// A table inside the cell reads as {a | b / c | d}.
QString cellText(const QTextTableCell &cell)
{
    QStringList paragraphs;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *inner = qobject_cast<QTextTable *>(it.currentFrame())) {
            paragraphs.append(u'{' + tableText(inner) + u'}');
            continue;
        }
        const QString text = normalized(it.currentBlock().text());
        if (!text.isEmpty())
            paragraphs.append(alignment(it.currentBlock()) + text);
    }
    return paragraphs.join(QStringLiteral(" / "));
}

QString tableText(const QTextTable *table)
{
    QStringList rows;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column)
            cells.append(cellText(table->cellAt(row, column)));
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows.join(QStringLiteral(" / "));
}

// One line per paragraph that holds text, and per table row with its cells.
QStringList outline(const QTextDocument &document)
{
    QStringList lines;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            for (int row = 0; row < table->rows(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columns(); ++column)
                    cells.append(cellText(table->cellAt(row, column)));
                lines.append(QStringLiteral("row: ") + cells.join(QStringLiteral(" | ")));
            }
        } else if (const QString text = normalized(it.currentBlock().text()); !text.isEmpty()) {
            lines.append(alignment(it.currentBlock()) + text);
        }
    }
    return lines;
}

QString marksOf(const QTextCharFormat &format)
{
    QString marks;
    if (format.fontWeight() >= QFont::DemiBold)
        marks += u'b';
    if (format.fontItalic())
        marks += u'i';
    // LibreOffice writes a note's marks as links between the mark and the note, which
    // Qt underlines; LibreOffice draws them without a line.
    if (format.fontUnderline() && !format.anchorHref().startsWith(QLatin1String("#sdfootnote")))
        marks += u'u';
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        marks += u'^';
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        marks += u'_';
    return marks;
}

// Words split where white space is or where the marks change, however the text is cut
// into fragments.
void addWords(const QTextBlock &block, QStringList &words)
{
    QString word;
    QString wordMarks;
    const auto finish = [&] {
        if (!word.isEmpty())
            words.append(wordMarks.isEmpty() ? word : word + u'{' + wordMarks + u'}');
        word.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QString marks = marksOf(it.fragment().charFormat());
        for (QChar c : it.fragment().text()) {
            if (c == u'\u200B' || c == QChar::SoftHyphen)
                continue;
            if (c.isSpace()) {
                finish();
                continue;
            }
            if (!word.isEmpty() && marks != wordMarks)
                finish();
            wordMarks = marks;
            word += c;
        }
    }
    finish();
}

// Every word with its marks: b bold, i italic, u underlined, ^ raised, _ lowered.
QStringList formattedWords(const QTextDocument &document)
{
    QStringList words;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        addWords(block, words);
    return words;
}

} // namespace

class TestRtfReference : public QObject
{
    Q_OBJECT

private slots:
    void matchesLibreOffice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pandoc: table, bold, italic, sub- and superscript") << "tables-pandoc";
        QTest::newRow("LibreOffice: formats and a table with borders and shading")
            << "formats-libreoffice";
        QTest::newRow("Japanese in code page 932") << "cjk-932";
        QTest::newRow("simplified Chinese in code page 936") << "cjk-936";
        QTest::newRow("Korean in code page 949") << "cjk-949";
        QTest::newRow("traditional Chinese in code page 950") << "cjk-950";
        QTest::newRow("Japanese in the Mac's code page 10001") << "cjk-10001";
        QTest::newRow("rows with edges of their own, cells merged across and down")
            << "rows-own-edges";
        QTest::newRow("LibreOffice: cells merged across and down, rows of their own widths")
            << "merges-libreoffice";
        QTest::newRow("a long table laid out in runs of rows, one merged down across a run's end")
            << "long-table";
        QTest::newRow("a table inside a cell, as Word writes it") << "nested-tables";
        QTest::newRow("footnotes: marks raised, the notes numbered after the text") << "footnotes";
        QTest::newRow("a table of even columns wider than the view") << "wide-table";
        QTest::newRow("right, centred and decimal tabs with leaders") << "tabs";
    }
    void matchesLibreOffice()
    {
        QFETCH(QString, name);
        QTextDocument ours;
        RtfReader::read(fixture(name + ".rtf"), &ours);
        QTextDocument reference;
        reference.setHtml(QString::fromUtf8(fixture(name + ".expected.html")));
        QCOMPARE(outline(ours), outline(reference));
        QCOMPARE(formattedWords(ours), formattedWords(reference));
    }

    // A view lays out each table whole: a long one is made of runs of rows, each within
    // the cells a step may take, and a cell merged down stays whole in one run.
    void longTableComesInRunsOfRows()
    {
        QTextDocument ours;
        RtfReader::read(fixture("long-table.rtf"), &ours);
        QList<QTextTable *> tables;
        for (QTextFrame *frame : ours.rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                tables.append(table);
        }
        QVERIFY(tables.size() > 1);
        int rows = 0;
        int mergedDown = 0;
        for (const QTextTable *table : std::as_const(tables)) {
            QCOMPARE(table->columns(), 13);
            if (table->rows() * table->columns() > RtfTable::kMaxRunCells) {
                // only to keep a merge whole
                QCOMPARE(table->cellAt(table->rows() - 1, 12).rowSpan() > 1, true);
            }
            for (int row = 0; row < table->rows(); ++row) {
                const QTextTableCell cell = table->cellAt(row, 12);
                if (cell.row() == row && cell.rowSpan() == 5)
                    ++mergedDown;
            }
            rows += table->rows();
        }
        QCOMPARE(rows, 60);
        QCOMPARE(mergedDown, 1);
    }

    // At the Help view's width a wide table's columns are shared out by their longest
    // words: no word breaks inside, as none is wider than the whole width.
    void wideTableKeepsItsWordsWhole()
    {
        QTextDocument ours;
        ours.setTextWidth(kHelpViewWidth);
        // As the view wraps: inside a word where a word is wider than its line.
        QTextOption wrap = ours.defaultTextOption();
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        ours.setDefaultTextOption(wrap);
        RtfReader::read(fixture("wide-table.rtf"), &ours);
        ours.size(); // laid out at that width
        int lines = 0;
        for (QTextBlock block = ours.begin(); block.isValid(); block = block.next()) {
            if (!QTextCursor(block).currentTable())
                continue;
            const QString text = block.text();
            const QTextLayout *layout = block.layout();
            for (int i = 1; i < layout->lineCount(); ++i) {
                const int start = layout->lineAt(i).textStart();
                QVERIFY2(!text.at(start - 1).isLetterOrNumber() ||
                             !text.at(start).isLetterOrNumber(),
                         qPrintable(text));
            }
            lines += layout->lineCount();
        }
        QVERIFY(lines > 0);
    }

    // Four cases met once each, held to the text LibreOffice shows (its PDF) but for
    // \upr, whose Unicode form is shown where LibreOffice 7.4 shows both forms.
    void oneDocumentCases()
    {
        QTextDocument ours;
        RtfReader::read(fixture("one-document-cases.rtf"), &ours);
        const QStringList expected =
            QString::fromUtf8(fixture("one-document-cases.txt")).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(outline(ours), expected);
        // A border named without a style is not drawn, in a paragraph or a cell.
        for (QTextBlock block = ours.begin(); block.isValid(); block = block.next()) {
            const bool ruled =
                block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
            QCOMPARE(ruled, block.text().startsWith(QLatin1String("Six")));
        }
        const QTextTable *table = nullptr;
        for (QTextFrame *frame : ours.rootFrame()->childFrames())
            table = table ? table : qobject_cast<QTextTable *>(frame);
        QVERIFY(table);
        QCOMPARE(table->cellAt(0, 0).format().toTableCellFormat().topBorder(), 0.0);
        QCOMPARE(table->cellAt(0, 1).format().toTableCellFormat().topBorder(), 1.0);
    }

    // A table of contents' right tab at the page's edge, past the view's: each entry
    // stays on one line at the Help view's width, its leader drawn to the number.
    void tabsPastTheViewStayOnTheLine()
    {
        QTextDocument ours;
        ours.setTextWidth(kHelpViewWidth);
        RtfReader::read(fixture("tabs.rtf"), &ours);
        ours.size(); // laid out at that width
        int leaders = 0;
        for (QTextBlock block = ours.begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.layout()->lineCount(), 1);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().text().contains(u'\t') &&
                    it.fragment().charFormat().underlineStyle() != QTextCharFormat::NoUnderline)
                    ++leaders;
            }
        }
        QCOMPARE(leaders, 3);
    }

    // LibreOffice 7.4 keeps a Symbol font's letters in the private-use area and, with
    // no Symbol font, draws nothing; they are held to the letters the font shows.
    void symbolFontReadsAsItsLetters()
    {
        QTextDocument ours;
        RtfReader::read(fixture("symbol.rtf"), &ours);
        QCOMPARE(outline(ours),
                 QString::fromUtf8(fixture("symbol.txt")).split(u'\n', Qt::SkipEmptyParts));
    }

    // WMF and EMF pictures are not drawn: a frame of the size the document gives
    // stands where each would be (LibreOffice draws the WMF's rectangle there).
    void metafilesShowAsFramesOfTheirSize()
    {
        QTextDocument ours;
        RtfReader::read(fixture("pictures.rtf"), &ours);
        QList<QSizeF> sizes;
        for (QTextBlock block = ours.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat())
                    sizes.append({format.toImageFormat().width(), format.toImageFormat().height()});
            }
        }
        // Two inches by one from the goal sizes; 3 cm by 1 cm from the metafile's own.
        QCOMPARE(sizes, (QList<QSizeF>{{192, 96}, {3000 * 96 / 2540.0, 1000 * 96 / 2540.0}}));
    }

    // Fitted to the view, the runs of one long table keep the same columns.
    void longTableRunsShareTheirColumns()
    {
        // A narrow first column whose long word comes only in the last run.
        QByteArray rtf = "{\\rtf1\\ansi\\f0\\fs24 ";
        for (int row = 0; row < 300; ++row)
            rtf += "\\trowd\\cellx1000\\cellx8640\\pard\\intbl " +
                   QByteArray(row < 290 ? "a" : "Administrators") + "\\cell b\\cell\\row";
        rtf += "}";
        QTextDocument ours;
        ours.setTextWidth(kHelpViewWidth);
        RtfReader::read(rtf, &ours);
        QList<QList<QTextLength>> widths;
        for (QTextFrame *frame : ours.rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                widths.append(table->format().columnWidthConstraints());
        }
        QVERIFY(widths.size() > 1);
        for (const QList<QTextLength> &run : std::as_const(widths))
            QCOMPARE(run, widths.first());
    }

    // LibreOffice 7.4 reads \ansicpg65001 as 1252; the text is UTF-8.
    void utf8CodePageReadsAsItsText()
    {
        QTextDocument ours;
        RtfReader::read(fixture("cjk-65001.rtf"), &ours);
        const QStringList expected =
            QString::fromUtf8(fixture("cjk.txt")).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(outline(ours), expected);
    }
};

QTEST_MAIN(TestRtfReference)
#include "tst_rtfreference.moc"
