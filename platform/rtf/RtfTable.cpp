#include "platform/rtf/RtfTable.h"

#include "platform/rtf/RtfFormatter.h"
#include "platform/rtf/RtfTableFit.h"
#include "platform/rtf/RtfUnits.h"

#include <QTextTable>

#include <algorithm>

RtfTable::RtfTable(QTextCursor &cursor, const RtfFormatter &formatter, bool inner)
    : m_cursor(cursor), m_formatter(formatter), m_inner(inner)
{
}

void RtfTable::startRow()
{
    m_cells.clear();
    m_nextCell = RtfTableCell();
    m_border = nullptr;
    m_rowLeft = 0;
    m_rowGap = 0;
}

void RtfTable::selectCellBorder(RtfTableCell::Side side)
{
    m_border = &m_nextCell.borders[side];
    *m_border = RtfTableCell::Border();
}

void RtfTable::setBorderWidth(int twips)
{
    if (m_border)
        m_border->width = std::clamp(twips, 0, 1440);
}

void RtfTable::setBorderStyle(bool visible, bool doubleLine)
{
    if (!m_border)
        return;
    m_border->doubleLine = doubleLine;
    m_border->styled = visible;
    if (!visible)
        m_border->width = 0;
    else if (m_border->width == 0)
        m_border->width = 15; // a style without a width: a thin line
}

void RtfTable::setBorderColor(int color)
{
    if (m_border)
        m_border->color = std::max(color, 0);
}

void RtfTable::setCellShading(int color)
{
    m_nextCell.shading = std::max(color, 0);
}

void RtfTable::addCellBoundary(int twips)
{
    m_nextCell.right = twips;
    if (m_cells.size() < kMaxCells)
        m_cells.append(m_nextCell);
    m_nextCell = RtfTableCell();
    m_border = nullptr;
}

bool RtfTable::enter()
{
    if (!m_table) {
        m_grid.clear();
        m_continuedRun = false;
        openTable();
        return true;
    }
    if (m_rowEnded) {
        const int cells = (m_row + 2) * m_table->columns();
        // A merge down is split only past kMaxRows, where a hostile one would go on.
        if (m_row + 1 >= kMaxRows || (cells > kMaxRunCells && !continuesAbove())) {
            startNewRun();
            return true;
        }
        m_table->appendRows(1);
        m_rowEnded = false;
        m_cellEnded = false;
        ++m_row;
        layoutRow();
        moveToCell(0);
        return true;
    }
    if (m_cellEnded) {
        m_cellEnded = false;
        if (m_cell + 1 < cellCount()) {
            moveToCell(m_cell + 1);
            return true;
        }
    }
    return false;
}

void RtfTable::openTable()
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    if (m_grid.empty() && !m_cells.isEmpty())
        m_grid = rowEdges();
    setColumnWidths(format);
    const int columns = m_grid.empty() ? 1 : int(m_grid.size()) - 1;
    m_table = m_cursor.insertTable(1, columns, format);
    m_merges.clear();
    m_row = 0;
    m_cellEnded = m_rowEnded = false;
    layoutRow();
    moveToCell(0);
}

// The next run of a long table: a table of its own right after it, with the same
// columns; the paragraph between them takes no height.
void RtfTable::startNewRun()
{
    finishTable();
    m_continuedRun = true;
    QTextBlockFormat gap;
    gap.setLineHeight(0, QTextBlockFormat::FixedHeight);
    m_cursor.setBlockFormat(gap);
    QTextCharFormat tiny;
    tiny.setFontPointSize(1);
    m_cursor.setBlockCharFormat(tiny);
    openTable();
}

bool RtfTable::continuesAbove() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const RtfTableCell &cell) {
        return cell.vertical == RtfTableCell::Merge::Continue;
    });
}

// The row's edges from its left edge on, each at least a thin line right of the one before.
std::vector<int> RtfTable::rowEdges() const
{
    std::vector<int> edges{m_rowLeft};
    for (const RtfTableCell &cell : m_cells)
        edges.push_back(std::max(cell.right, edges.back() + 15));
    return edges;
}

// A new edge splits a column in two.
void RtfTable::addEdge(int twips)
{
    const auto at = std::lower_bound(m_grid.begin(), m_grid.end(), twips);
    if ((at != m_grid.end() && *at == twips) || int(m_grid.size()) > kMaxCells)
        return;
    const int index = int(at - m_grid.begin());
    m_grid.insert(at, twips);
    if (index == 0) {
        m_table->insertColumns(0, 1);
        for (Merge &merge : m_merges)
            ++merge.column;
    } else if (index == int(m_grid.size()) - 1) {
        m_table->appendColumns(1);
    } else {
        m_table->insertColumns(index, 1);
        splitColumn(index - 1);
    }
}

// The cells of the rows before that covered the column split cover both its halves.
void RtfTable::splitColumn(int column)
{
    std::vector<bool> covered(std::size_t(m_row), false);
    for (Merge &merge : m_merges) {
        if (merge.column > column) {
            ++merge.column;
        } else if (merge.column + merge.columns > column) {
            ++merge.columns;
            for (int row = merge.row; row < merge.row + merge.rows && row < m_row; ++row)
                covered[std::size_t(row)] = true;
        }
    }
    for (int row = 0; row < m_row; ++row) {
        if (!covered[std::size_t(row)])
            m_merges.append({row, column, 1, 2});
    }
}

void RtfTable::finishTable()
{
    formatRow();
    for (const Merge &merge : std::as_const(m_merges)) {
        if (merge.rows > 1 || merge.columns > 1)
            m_table->mergeCells(merge.row, merge.column, merge.rows, merge.columns);
    }
    m_merges.clear();
    if (!m_inner && !m_grid.empty())
        RtfTableFit::mark(m_table, m_continuedRun);
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
}

// The column whose left edge is at or before the given one.
int RtfTable::columnAt(int twips) const
{
    const auto after = std::upper_bound(m_grid.begin(), m_grid.end(), twips);
    return std::max(0, int(after - m_grid.begin()) - 1);
}

// Shares of the width between the page's margins, so that a table fits a view narrower
// than the page as it fits the page; never wider than the view.
void RtfTable::setColumnWidths(QTextTableFormat &format) const
{
    if (m_grid.size() < 2)
        return;
    if (!m_inner)
        format.setLeftMargin(rtfPixels(std::max(m_grid.front(), 0)));
    const double textWidth =
        m_inner ? 0 : std::max(m_pageWidth - m_marginLeft - m_marginRight, 1440);
    const double scale = 100.0 / std::max(textWidth, double(m_grid.back() - m_grid.front()));
    QList<QTextLength> widths;
    for (std::size_t i = 1; i < m_grid.size(); ++i)
        widths.append(
            QTextLength(QTextLength::PercentageLength, (m_grid[i] - m_grid[i - 1]) * scale));
    format.setColumnWidthConstraints(widths);
}

// The current row's cells on the table's columns: new edges added, merged cells made
// one, a vertical merge joined to the cell above when both cover the same columns.
void RtfTable::layoutRow()
{
    m_cellColumn.clear();
    if (m_grid.empty() || m_cells.isEmpty())
        return;
    const std::vector<int> edges = rowEdges();
    const std::size_t before = m_grid.size();
    for (int edge : edges)
        addEdge(edge);
    if (m_grid.size() != before) {
        QTextTableFormat format = m_table->format();
        setColumnWidths(format);
        m_table->setFormat(format);
    }
    struct Span
    {
        int first, end;
        bool continuesAbove;
        bool startsDown;
    };
    QList<Span> spans;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const int first = columnAt(edges[i]);
        const int end = std::max(first + 1, columnAt(edges[i + 1]));
        const RtfTableCell &cell = m_cells[i];
        if (cell.horizontal == RtfTableCell::Merge::Continue && !spans.isEmpty())
            spans.last().end = std::max(spans.last().end, end);
        else
            spans.append({first, end, cell.vertical == RtfTableCell::Merge::Continue,
                          cell.vertical == RtfTableCell::Merge::First});
        m_cellColumn.append(spans.last().first);
    }
    for (const Span &span : spans) {
        const int width = std::min(span.end, m_table->columns()) - span.first;
        if (span.continuesAbove) {
            const auto above =
                std::find_if(m_merges.rbegin(), m_merges.rend(), [&](const Merge &m) {
                    return m.row + m.rows == m_row && m.column == span.first;
                });
            if (above != m_merges.rend() && above->columns == width) {
                ++above->rows;
                continue;
            }
        }
        if (width > 1 || span.startsDown || span.continuesAbove)
            m_merges.append({m_row, span.first, 1, width});
    }
}

int RtfTable::cellCount() const
{
    if (!m_cellColumn.isEmpty())
        return int(m_cellColumn.size());
    return m_grid.empty() ? kMaxCells : m_table->columns();
}

// Into a cell's end: a merged cell's later parts add to what it holds.
void RtfTable::moveToCell(int index)
{
    m_cell = index;
    int column = index;
    if (!m_cellColumn.isEmpty())
        column = m_cellColumn[index];
    else if (!m_grid.empty())
        column = std::min(index, m_table->columns() - 1);
    else if (column >= m_table->columns())
        m_table->appendColumns(column + 1 - m_table->columns());
    m_cursor = m_table->cellAt(m_row, column).lastCursorPosition();
}

bool RtfTable::leave()
{
    if (!m_table)
        return false;
    finishTable();
    m_table = nullptr;
    return true;
}

void RtfTable::endCell()
{
    if (!m_table)
        enter();
    else if (m_cellEnded || m_rowEnded)
        enter(); // the cell before had nothing in it
    m_cellEnded = true;
}

void RtfTable::endRow()
{
    if (!m_table)
        return;
    if (m_grid.empty() && m_row == 0 && m_cells.size() >= m_table->columns()) {
        // The first row defined after its cells, as Word writes an inner table's rows:
        // the table takes its edges from here on.
        m_grid = rowEdges();
        if (int(m_grid.size()) - 1 > m_table->columns())
            m_table->appendColumns(int(m_grid.size()) - 1 - m_table->columns());
        QTextTableFormat format = m_table->format();
        setColumnWidths(format);
        m_table->setFormat(format);
    }
    formatRow();
    m_cellEnded = false;
    m_rowEnded = true;
}

// Borders and shading of the row's cells, from the definition in effect at its end.
void RtfTable::formatRow()
{
    const double padding = rtfPixels(std::clamp(m_rowGap, 0, 1440));
    const int count = m_cellColumn.isEmpty() ? std::min<int>(m_table->columns(), m_cells.size())
                                             : int(std::min(m_cellColumn.size(), m_cells.size()));
    for (int index = 0; index < count; ++index) {
        const RtfTableCell &definition = m_cells[index];
        if (definition.horizontal == RtfTableCell::Merge::Continue ||
            definition.vertical == RtfTableCell::Merge::Continue)
            continue; // the merged cell has the look of its first part
        QTextTableCell cell =
            m_table->cellAt(m_row, m_cellColumn.isEmpty() ? index : m_cellColumn[index]);
        if (!cell.isValid())
            continue;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setLeftPadding(padding);
        format.setRightPadding(padding);
        const auto border = [&](const RtfTableCell::Border &b, auto setWidth, auto setStyle,
                                auto setBrush) {
            if (b.width <= 0 || !b.styled)
                return;
            (format.*setWidth)(std::max(1.0, rtfPixels(b.width)));
            (format.*setStyle)(b.doubleLine ? QTextFrameFormat::BorderStyle_Double
                                            : QTextFrameFormat::BorderStyle_Solid);
            const QColor color = m_formatter.color(b.color);
            (format.*setBrush)(color.isValid() ? color : QColor(Qt::black));
        };
        using F = QTextTableCellFormat;
        // A run's first row sits on the run before, whose last row draws the line.
        if (!m_continuedRun || m_row > 0)
            border(definition.borders[RtfTableCell::Top], &F::setTopBorder, &F::setTopBorderStyle,
                   &F::setTopBorderBrush);
        border(definition.borders[RtfTableCell::Left], &F::setLeftBorder, &F::setLeftBorderStyle,
               &F::setLeftBorderBrush);
        border(definition.borders[RtfTableCell::Bottom], &F::setBottomBorder,
               &F::setBottomBorderStyle, &F::setBottomBorderBrush);
        border(definition.borders[RtfTableCell::Right], &F::setRightBorder, &F::setRightBorderStyle,
               &F::setRightBorderBrush);
        const QColor shading = m_formatter.color(definition.shading);
        if (definition.shading > 0 && shading.isValid())
            format.setBackground(shading);
        cell.setFormat(format);
    }
}
