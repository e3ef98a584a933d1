#include "platform/rtf/RtfTableFit.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace {

// Kept on the table object, not in its format: a format change lays the table out again.
constexpr char kStatedShares[] = "ordwickRtfStatedShares"; // percentages
constexpr char kLongestWords[] = "ordwickRtfLongestWords"; // pixels
constexpr char kContinues[] = "ordwickRtfContinues";       // a long table's later run

// The metrics of the last font met: a table's cells mostly share one.
struct Measure
{
    QFont font;
    QFontMetricsF metrics{QFont()};

    // The longest word of the cell, or shorter when none is longer than the given one.
    qreal longestWord(const QTextTableCell &cell, qreal longest)
    {
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QFont fragmentFont = fragment.fragment().charFormat().font();
                if (!(fragmentFont == font)) {
                    font = fragmentFont;
                    metrics = QFontMetricsF(font);
                }
                // Words end where a line may break.
                const QString text = fragment.fragment().text();
                qsizetype start = 0;
                for (qsizetype i = 0; i <= text.size(); ++i) {
                    if (i < text.size() && !text.at(i).isSpace() && text.at(i) != u'\u200B' &&
                        text.at(i) != u'-')
                        continue;
                    // No glyph is wider than the widest: most words need no measuring.
                    if (i > start && (i - start) * metrics.maxWidth() > longest)
                        longest = std::max(longest,
                                           metrics.horizontalAdvance(text.mid(start, i - start)));
                    start = i + 1;
                }
            }
        }
        return longest;
    }
};

// Each column's longest word with its cell's padding and lines, in pixels.
QList<qreal> longestWords(const QTextTable *table)
{
    QList<qreal> words(table->columns(), 0);
    QList<qreal> longest(table->columns(), 0);
    Measure measure;
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() != row || cell.column() != column || cell.columnSpan() > 1)
                continue;
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            // The word, the cell's padding and a pixel on each side for its lines.
            longest[column] = measure.longestWord(cell, longest[column]);
            const qreal need = longest[column] + cellFormat.leftPadding() +
                               cellFormat.rightPadding() + cellFormat.leftBorder() +
                               cellFormat.rightBorder() + 2;
            words[column] = std::max(words[column], need);
        }
    }
    return words;
}

// Each column at least its need where the width allows; the others share what is
// left as stated.
QList<qreal> shares(const QList<qreal> &stated, const QList<qreal> &needs, qreal width)
{
    const int columns = int(stated.size());
    QList<qreal> result(columns, 0);
    qreal needed = 0;
    for (qreal need : needs)
        needed += need;
    if (needed >= width) {
        // Not every longest word fits: each column as wide as its word allows.
        for (int i = 0; i < columns; ++i)
            result[i] = needs[i] / needed * 100;
        return result;
    }
    QList<bool> held(columns, false);
    for (bool changed = true; changed;) {
        changed = false;
        qreal heldWidth = 0, freeShare = 0;
        for (int i = 0; i < columns; ++i) {
            if (held[i])
                heldWidth += needs[i];
            else
                freeShare += stated[i];
        }
        for (int i = 0; i < columns; ++i) {
            if (held[i])
                continue;
            const qreal given = freeShare > 0 ? stated[i] / freeShare * (width - heldWidth) : 0;
            if (given < needs[i]) {
                held[i] = true;
                changed = true;
            }
        }
        if (!changed) {
            for (int i = 0; i < columns; ++i)
                result[i] =
                    (held[i] ? needs[i]
                             : (freeShare > 0 ? stated[i] / freeShare : 0) * (width - heldWidth)) /
                    width * 100;
        }
    }
    return result;
}

void fitTable(QTextTable *table, qreal width, const QList<qreal> &words)
{
    QTextTableFormat format = table->format();
    const QList<qreal> stated = table->property(kStatedShares).value<QList<qreal>>();
    if (width > 0 && words.size() != stated.size())
        return;
    if (stated.size() != format.columnWidthConstraints().size())
        return;
    QList<QTextLength> widths;
    if (width <= 0) {
        for (qreal share : stated)
            widths.append(QTextLength(QTextLength::PercentageLength, share));
    } else {
        const qreal available = width - format.leftMargin();
        qreal statedTotal = 0;
        for (qreal share : stated)
            statedTotal += share;
        // A table narrower than the view keeps its width.
        const qreal tableWidth = available * std::min<qreal>(statedTotal, 100) / 100;
        if (tableWidth <= 0)
            return;
        for (qreal share : shares(stated, words, tableWidth))
            widths.append(
                QTextLength(QTextLength::PercentageLength, share * tableWidth / available));
    }
    if (widths == format.columnWidthConstraints())
        return;
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
}

} // namespace

void RtfTableFit::mark(QTextTable *table, bool continues)
{
    table->setProperty(kContinues, continues);
    const QTextTableFormat format = table->format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    if (constraints.size() != table->columns())
        return;
    QList<qreal> stated;
    for (const QTextLength &length : constraints)
        stated.append(length.rawValue());
    table->setProperty(kStatedShares, QVariant::fromValue(stated));
}

void RtfTableFit::fit(QTextDocument *document, qreal width)
{
    const qreal textWidth = width > 0 ? width - 2 * document->documentMargin() : 0;
    QList<QTextTable *> tables;
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table || !table->property(kStatedShares).isValid())
            continue;
        tables.append(table);
        // Measured once, when first shown: reading alone needs no fonts.
        if (textWidth > 0 && !table->property(kLongestWords).isValid())
            table->setProperty(kLongestWords, QVariant::fromValue(longestWords(table)));
    }
    // The runs of one long table share their columns' widths.
    for (qsizetype first = 0; first < tables.size();) {
        qsizetype end = first + 1;
        while (end < tables.size() && tables[end]->property(kContinues).toBool() &&
               tables[end]->columns() == tables[first]->columns())
            ++end;
        QList<qreal> words;
        for (qsizetype i = first; i < end && textWidth > 0; ++i) {
            const QList<qreal> own = tables[i]->property(kLongestWords).value<QList<qreal>>();
            words.resize(std::max(words.size(), own.size()), 0);
            for (qsizetype column = 0; column < own.size(); ++column)
                words[column] = std::max(words[column], own[column]);
        }
        for (qsizetype i = first; i < end; ++i)
            fitTable(tables[i], textWidth, words);
        first = end;
    }
}
