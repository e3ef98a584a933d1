#pragma once

#include "platform/rtf/RtfTableCell.h"

#include <QList>
#include <QTextCursor>

class QTextTable;
class RtfFormatter;

// Builds a document table from RTF's rows: a row's definition (\trowd, cell borders and
// shading, \cellx) and then its cells' paragraphs, each cell ended by \cell, the row by
// \row. The cursor is moved into the cell that takes the next content, and after the
// table when content outside it comes.
class RtfTable
{
public:
    static constexpr int kMaxCells = 64; // later cells go on in the last one
    // A table is laid out whole, so a longer one goes on in a new table.
    static constexpr int kMaxRows = 500;

    RtfTable(QTextCursor &cursor, const RtfFormatter &formatter);

    // The page: cell widths are shares of the width between its margins, so that a
    // table fits a view narrower than the page as it fits the page.
    void setPageWidth(int twips) { m_pageWidth = twips; }
    void setLeftMargin(int twips) { m_marginLeft = twips; }
    void setRightMargin(int twips) { m_marginRight = twips; }

    // The row definition.
    void startRow();
    void setRowLeft(int twips) { m_rowLeft = twips; }
    void setRowGap(int twips) { m_rowGap = twips; }
    void selectCellBorder(RtfTableCell::Side side);
    // \brdr* after a \clbrdr* word: the selected border of the next cell.
    void setBorderWidth(int twips);
    void setBorderStyle(bool visible, bool doubleLine);
    void setBorderColor(int color);
    void setCellShading(int color);
    void addCellBoundary(int twips);

    bool active() const { return m_table != nullptr; }
    // Content of a paragraph in a table comes: places the cursor in its cell, opening
    // the table, a row or a cell as needed. Returns true when the cursor moved.
    bool enter();
    // Content outside a table comes: the cursor goes after the table.
    bool leave();
    void endCell();
    void endRow();

private:
    void moveTo(int row, int column);
    void formatRow();

    QTextCursor &m_cursor;
    const RtfFormatter &m_formatter;
    QList<RtfTableCell> m_cells;
    RtfTableCell m_nextCell;
    RtfTableCell::Border *m_border = nullptr; // the border \brdr* words set
    int m_pageWidth = 12240;                  // US Letter with RTF's default margins
    int m_marginLeft = 1800;
    int m_marginRight = 1800;
    int m_rowLeft = 0;
    int m_rowGap = 0;

    QTextTable *m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    bool m_cellEnded = false; // the next content goes into the next cell
    bool m_rowEnded = false;  // the next content goes into a new row
};
