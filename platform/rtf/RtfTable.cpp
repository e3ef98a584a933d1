#include "platform/rtf/RtfTable.h"

#include "platform/rtf/RtfFormatter.h"
#include "platform/rtf/RtfUnits.h"

#include <QTextTable>

#include <algorithm>

RtfTable::RtfTable(QTextCursor &cursor, const RtfFormatter &formatter)
    : m_cursor(cursor), m_formatter(formatter)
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
        QTextTableFormat format;
        format.setBorder(0);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setLeftMargin(rtfPixels(std::max(m_rowLeft, 0)));
        const double textWidth = std::max(m_pageWidth - m_marginLeft - m_marginRight, 1440);
        const double total = m_cells.isEmpty() ? 0 : m_cells.last().right - m_rowLeft;
        const double scale = 100.0 / std::max(textWidth, total); // never wider than the view
        QList<QTextLength> widths;
        int left = m_rowLeft;
        for (const RtfTableCell &cell : m_cells) {
            widths.append(QTextLength(QTextLength::PercentageLength,
                                      std::max(cell.right - left, 15) * scale));
            left = cell.right;
        }
        if (!widths.isEmpty())
            format.setColumnWidthConstraints(widths);
        m_table = m_cursor.insertTable(1, std::max<int>(1, m_cells.size()), format);
        m_row = m_column = 0;
        m_cellEnded = m_rowEnded = false;
        return true;
    }
    if (m_rowEnded) {
        if (m_row + 1 >= kMaxRows) {
            leave();
            return enter();
        }
        m_table->appendRows(1);
        m_rowEnded = false;
        m_cellEnded = false;
        moveTo(m_row + 1, 0);
        return true;
    }
    if (m_cellEnded) {
        m_cellEnded = false;
        if (m_column + 1 < kMaxCells) {
            if (m_column + 1 >= m_table->columns())
                m_table->appendColumns(1);
            moveTo(m_row, m_column + 1);
            return true;
        }
    }
    return false;
}

bool RtfTable::leave()
{
    if (!m_table)
        return false;
    formatRow();
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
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
    formatRow();
    m_cellEnded = false;
    m_rowEnded = true;
}

void RtfTable::moveTo(int row, int column)
{
    m_row = row;
    m_column = column;
    m_cursor = m_table->cellAt(row, column).firstCursorPosition();
}

// Borders and shading of the row's cells, from the definition in effect at its end.
void RtfTable::formatRow()
{
    const double padding = rtfPixels(std::clamp(m_rowGap, 0, 1440));
    const int columns = std::min<int>(m_table->columns(), m_cells.size());
    for (int column = 0; column < columns; ++column) {
        QTextTableCell cell = m_table->cellAt(m_row, column);
        if (!cell.isValid())
            continue;
        const RtfTableCell &definition = m_cells[column];
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setLeftPadding(padding);
        format.setRightPadding(padding);
        const auto border = [&](const RtfTableCell::Border &b, auto setWidth, auto setStyle,
                                auto setBrush) {
            if (b.width <= 0)
                return;
            (format.*setWidth)(std::max(1.0, rtfPixels(b.width)));
            (format.*setStyle)(b.doubleLine ? QTextFrameFormat::BorderStyle_Double
                                            : QTextFrameFormat::BorderStyle_Solid);
            const QColor color = m_formatter.color(b.color);
            (format.*setBrush)(color.isValid() ? color : QColor(Qt::black));
        };
        using F = QTextTableCellFormat;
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
