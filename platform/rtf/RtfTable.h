#pragma once

#include "platform/rtf/RtfTableCell.h"

#include <QList>
#include <QTextCursor>

#include <vector>

class QTextTable;
class QTextTableFormat;
class RtfFormatter;

// Builds a document table from RTF's rows: a row's definition (\trowd, cell borders and
// shading, merges, \cellx) and then its cells' paragraphs, each cell ended by \cell, the
// row by \row. Each row keeps its own cell edges: the table's columns lie between the
// edges of all its rows, and a cell spans the columns between its own edges, merged
// cells with it. The cursor is moved into the cell that takes the next content, and
// after the table when content outside it comes.
class RtfTable
{
public:
    static constexpr int kMaxCells = 64; // later cells (and columns) go on in the last one
    // A view lays out a table whole, in one step between events, so a long table goes on
    // in a new one, with the same columns: after this many rows, or once its cells reach
    // kMaxRunCells (about 100 ms of layout) at a row that does not continue a vertical
    // merge.
    static constexpr int kMaxRows = 500;
    static constexpr int kMaxRunCells = 500;

    // An inner table fills its cell: its edges are shares of its own width.
    RtfTable(QTextCursor &cursor, const RtfFormatter &formatter, bool inner = false);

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
    void setCellMerge(RtfTableCell::Merge merge) { m_nextCell.horizontal = merge; }
    void setCellVerticalMerge(RtfTableCell::Merge merge) { m_nextCell.vertical = merge; }

    bool active() const { return m_table != nullptr; }
    // Content of a paragraph in a table comes: places the cursor in its cell, opening
    // the table, a row or a cell as needed. Returns true when the cursor moved.
    bool enter();
    // Content outside a table comes: the cursor goes after the table.
    bool leave();
    void endCell();
    void endRow();

private:
    void openTable();
    void startNewRun();
    bool continuesAbove() const;
    std::vector<int> rowEdges() const;
    void addEdge(int twips);
    void splitColumn(int column);
    void finishTable();
    int columnAt(int twips) const;
    void setColumnWidths(QTextTableFormat &format) const;
    void layoutRow();
    int cellCount() const;
    void moveToCell(int index);
    void formatRow();

    QTextCursor &m_cursor;
    const RtfFormatter &m_formatter;
    QList<RtfTableCell> m_cells;
    RtfTableCell m_nextCell;
    RtfTableCell::Border *m_border = nullptr; // the border \brdr* words set
    int m_pageWidth = 12240;                  // US Letter with RTF's default margins
    int m_marginLeft = 1800;
    int m_marginRight = 1800;
    bool m_inner = false;
    int m_rowLeft = 0;
    int m_rowGap = 0;

    QTextTable *m_table = nullptr;
    // The table's column edges in twips; empty where its first row had no definition,
    // and then its columns follow the cells' order.
    std::vector<int> m_grid;
    QList<int> m_cellColumn; // the current row's cells: the column each one's content goes to
    // Cells that span more than one column or row, merged when the table is done: merging
    // as the rows come broke Qt's table (a crash in its layout).
    struct Merge
    {
        int row, column, rows, columns;
    };
    QList<Merge> m_merges;
    int m_row = 0;
    int m_cell = 0;              // the current row's cell that takes the content
    bool m_cellEnded = false;    // the next content goes into the next cell
    bool m_rowEnded = false;     // the next content goes into a new row
    bool m_continuedRun = false; // the table goes on from the one just before it
};
