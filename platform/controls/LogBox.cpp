/*
 * Shows a growing log as wrapped rows, from which text can be selected and copied but not typed
 * over. Two tables run side by side: m_lineStarts holds the text position where each line begins,
 * m_rowStarts the row where it begins, plus one closing entry, the total of rows. append and chop
 * change the text, then have rescanFrom rebuild the end of both tables and set the scroll bars.
 * Painting, hit testing and caret movement search these tables and lay out just the lines they
 * need.
 */
#include "platform/controls/LogBox.h"

#include "platform/controls/LogBoxAccessible.h"
#include "platform/window/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

// Blank space between the frame and the text.
constexpr int margin = 4;

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// True where index lies between a CR and its LF, a place the caret must not stand. Position 0 and
// the end of the text are excluded first, so both reads stay in range.
bool isPairEnd(const LogText &text, qsizetype index)
{
    return index > 0 && index < text.size() && text.at(index) == u'\n' &&
           text.at(index - 1) == u'\r';
}

// Characters of the log read at a time when its lines are found again.
constexpr qsizetype scanUnits = 65536;

// Shared by countRows and layOut: if they wrapped differently, the row table would no longer match
// the rows drawn.
QTextOption wrapOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

LogBox::LogBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    // A static local runs its initializer once, so the factory is installed with the first log box
    // and not again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(&LogBoxAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    // With bars that are always there, a growing log does not change the viewport's size.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);

    QFont font(QStringLiteral("Terminal"));
    font.setPointSizeF(6);
    font.setBold(true);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    setFont(font);
    measureFont();
}

void LogBox::append(const QString &text)
{
    if (text.isEmpty())
        return;
    const qsizetype from = m_text.size();
    m_text.append(text);
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent inserted(this, int(from), text);
        QAccessible::updateAccessibility(&inserted);
    }
    // The last line grows; a CR that ended the line before it may meet its LF now.
    rescanFrom(lineCount() - 2);
}

// Removes count characters from the end; a count beyond the text empties it, and a negative one
// does nothing.
void LogBox::chop(qsizetype count)
{
    count = qBound(qsizetype(0), count, m_text.size());
    if (count == 0)
        return;
    m_text.chop(count);
    // A line starting exactly at the new end stays, as the empty last line. With "ab\ncd" the
    // starts are 0 and 3: chopping 2 keeps both, chopping 3 drops the second. Both tables shrink
    // together, so m_rowStarts keeps its one extra entry.
    while (m_lineStarts.size() > 1 && m_lineStarts.back() > m_text.size()) {
        m_lineStarts.pop_back();
        m_rowStarts.pop_back();
    }
    const auto fit = [this](qsizetype position) {
        position = qMin(position, m_text.size());
        return isPairEnd(m_text, position) ? position + 1 : position;
    };
    m_caret = fit(m_caret);
    m_anchor = fit(m_anchor);
    // The cut may have split a CR from its LF or shortened the last line, so the lines at the end
    // are found again.
    rescanFrom(lineCount() - 2);
}

void LogBox::setCaret(qsizetype position)
{
    position = qBound(qsizetype(0), position, m_text.size());
    // A caret right after a CR is placed after its pair.
    if (isPairEnd(m_text, position))
        ++position;
    moveCaret(position, false);
}

QString LogBox::selectedText() const
{
    // The pairs are replaced before the single CRs; the other way round, each CR LF would become
    // two line breaks.
    QString text = m_text.mid(selectionStart(), selectionEnd() - selectionStart());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Unlike select, this does not go through moveCaret, so the view stays where it is instead of
// jumping to the end.
void LogBox::selectAll()
{
    m_anchor = 0;
    m_caret = m_text.size();
    viewport()->update();
}

void LogBox::select(qsizetype anchor, qsizetype caret)
{
    const auto fit = [this](qsizetype position) {
        position = qBound(qsizetype(0), position, m_text.size());
        return isPairEnd(m_text, position) ? position + 1 : position;
    };
    // The anchor is set first, as moveCaret is told to keep it.
    m_anchor = fit(anchor);
    moveCaret(fit(caret), true);
}

void LogBox::copy() const
{
    // An empty selection leaves the clipboard as it was.
    if (selectionEnd() > selectionStart())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LogBox::showEnd()
{
    const qsizetype rows = m_rowStarts.back();
    const qsizetype caretRow = rowOf(m_caret);
    const qsizetype shown = visibleRows();
    QScrollBar *bar = verticalScrollBar();
    // Scrolls to the end if the caret's row is on the last page, else puts that row at the top.
    // With 100 rows and 20 shown, a caret on row 85 gives 80, one on row 50 gives 50. Where all
    // rows fit, the negative value is clamped to 0 by the bar.
    if (rows - caretRow <= shown)
        bar->setValue(int(rows - shown));
    else
        bar->setValue(int(caretRow));
}

QString LogBox::lineText(qsizetype line) const
{
    return m_text.mid(m_lineStarts[line], lineEnd(line) - m_lineStarts[line]);
}

int LogBox::rowsOfLine(qsizetype line) const
{
    // The closing entry of m_rowStarts makes line + 1 valid for the last line too.
    return int(m_rowStarts[line + 1] - m_rowStarts[line]);
}

QRect LogBox::caretRect() const
{
    qreal x = 0;
    const qsizetype row = rowOf(m_caret, &x);
    const int left = textLeft() - horizontalScrollBar()->value() + int(x);
    const int top = margin + int(row - verticalScrollBar()->value()) * m_lineHeight;
    return QRect(left, top, 1, m_lineHeight);
}

// Rebuilds both tables from line on. Entries up to and including line are kept as the starting
// point, so nothing before it may have changed; an out of range line is clamped, which lets
// callers pass lineCount() - 2 with a single line.
void LogBox::rescanFrom(qsizetype line)
{
    line = qBound(qsizetype(0), line, lineCount() - 1);
    m_lineStarts.resize(line + 1);
    m_rowStarts.resize(line + 1);
    const qsizetype size = m_text.size();
    // The text is read a piece at a time from the first line found again; a piece ends
    // at its last whole line, and grows where one line fills it.
    for (qsizetype units = scanUnits;;) {
        const qsizetype start = m_lineStarts.back();
        const QString piece = m_text.mid(start, units);
        const bool last = start + piece.size() == size;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (!isBreak(piece[i]))
                continue;
            const qsizetype lineEnd = i;
            // The line is left unfinished here, and the next piece starts again at its beginning,
            // so that a pair cut in two is not counted as two breaks.
            if (piece[i] == u'\r' && i + 1 == piece.size() && !last)
                break; // its LF, if any, is in the next piece
            if (piece[i] == u'\r' && i + 1 < piece.size() && piece[i + 1] == u'\n')
                ++i;
            m_rowStarts.push_back(m_rowStarts.back() + countRows(QStringView(piece).mid(
                                                           lineStart, lineEnd - lineStart)));
            m_lineStarts.push_back(start + i + 1);
            lineStart = i + 1;
        }
        if (last) {
            // The last line has no break to end it. It adds the total of rows but no further line
            // start, which is why m_rowStarts ends up one longer than m_lineStarts.
            m_rowStarts.push_back(m_rowStarts.back() +
                                  countRows(QStringView(piece).mid(lineStart)));
            break;
        }
        // No line ended within the piece, so the same start is read again with twice the length. A
        // line of 100000 characters fails at 65536 and fits at 131072.
        if (lineStart == 0)
            units *= 2;
    }
    updateScrollBars();
    viewport()->update();
}

// Must run before rows are counted, as countRows relies on the widths stored here. The wrap width
// does not depend on the viewport, so resizing the box leaves every row count valid.
void LogBox::measureFont()
{
    const QFontMetricsF metrics(font());
    m_lineHeight = qMax(1, int(std::ceil(metrics.height())));
    for (int c = 0; c < 128; ++c)
        m_asciiAdvance[c] = c < 32 ? 0 : metrics.horizontalAdvance(QChar(c));
    m_wrapWidth = twipsToPixels(16000, logicalDpiX());
}

// The vertical bar counts rows, the horizontal one pixels. With a wrap width of 1000 and a
// viewport 600 wide, the horizontal range ends at 2 * 4 + 1000 - 600 = 408.
void LogBox::updateScrollBars()
{
    const qsizetype shown = visibleRows();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, int(qMax<qsizetype>(0, m_rowStarts.back() - shown)));
    vertical->setPageStep(int(shown));
    vertical->setSingleStep(1);
    QScrollBar *horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setRange(0, qMax(0, 2 * margin + m_wrapWidth - width));
    horizontal->setPageStep(width);
    horizontal->setSingleStep(qMax(1, int(m_asciiAdvance['M'] * 4)));
}

qsizetype LogBox::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position);
    return qMax<qsizetype>(0, (after - m_lineStarts.begin()) - 1);
}

qsizetype LogBox::lineEnd(qsizetype line) const
{
    if (line + 1 >= lineCount())
        return m_text.size();
    const qsizetype next = m_lineStarts[line + 1];
    // The end excludes the break, be it one character or two. In "ab\r\ncd" the next line starts
    // at 4 and the end is 2; in "ab\ncd" it starts at 3 and the end is again 2.
    return next - 1 > m_lineStarts[line] && isPairEnd(m_text, next - 1) ? next - 2 : next - 1;
}

// Adding up stored widths settles short ASCII lines without a layout, which keeps rescanning a
// long log cheap. Other lines are laid out with the font, wrap option and width that layOut uses.
// An empty line still takes one row.
int LogBox::countRows(QStringView line) const
{
    qreal width = 0;
    bool ascii = true;
    for (const QChar c : line) {
        if (c.unicode() >= 128) {
            ascii = false;
            break;
        }
        width += m_asciiAdvance[c.unicode()];
    }
    if (ascii && width <= m_wrapWidth)
        return 1;
    QTextLayout layout(line.toString(), font());
    layout.setTextOption(wrapOption());
    int rows = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(m_wrapWidth);
        ++rows;
    }
    layout.endLayout();
    return qMax(1, rows);
}

void LogBox::layOut(QTextLayout &layout, qsizetype line) const
{
    layout.setText(lineText(line));
    layout.setFont(font());
    layout.setTextOption(wrapOption());
    layout.beginLayout();
    int rows = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(m_wrapWidth);
        // Rows are placed m_lineHeight apart whatever their own height, as caretRect, positionAt
        // and paintEvent all turn rows into pixels with that one number.
        row.setPosition(QPointF(0, rows++ * m_lineHeight));
    }
    layout.endLayout();
}

qsizetype LogBox::rowOf(qsizetype position, qreal *x) const
{
    const qsizetype line = lineOf(position);
    // A position inside the line's break counts as the end of its text.
    const qsizetype column = qMin(position, lineEnd(line)) - m_lineStarts[line];
    // Without x, a line of one row needs no layout to be answered.
    if (!x && rowsOfLine(line) == 1)
        return m_rowStarts[line];
    QTextLayout layout;
    layOut(layout, line);
    const QTextLine row = layout.lineForTextPosition(int(column));
    if (!row.isValid()) {
        if (x)
            *x = 0;
        return m_rowStarts[line];
    }
    if (x)
        *x = row.cursorToX(int(column));
    return m_rowStarts[line] + row.lineNumber();
}

qsizetype LogBox::positionAt(const QPoint &point) const
{
    const qsizetype rows = m_rowStarts.back();
    const int offset = point.y() - margin;
    // A point above the text gets -1 explicitly, since integer division would round a small
    // negative offset to 0 and the row above the view would never be reached.
    const qsizetype row =
        qBound(qsizetype(0),
               verticalScrollBar()->value() + (offset < 0 ? -1 : offset / m_lineHeight), rows - 1);
    const auto after = std::upper_bound(m_rowStarts.begin(), m_rowStarts.end() - 1, row);
    const qsizetype line = qMax<qsizetype>(0, (after - m_rowStarts.begin()) - 1);
    QTextLayout layout;
    layOut(layout, line);
    const int rowInLine = int(qMin<qsizetype>(row - m_rowStarts[line], layout.lineCount() - 1));
    if (rowInLine < 0)
        return m_lineStarts[line];
    const int x = point.x() - textLeft() + horizontalScrollBar()->value();
    return m_lineStarts[line] + layout.lineAt(rowInLine).xToCursor(x);
}

// Takes position as it is: callers clamp it and keep it out of CR LF pairs beforehand. With
// keepAnchor the selection stretches to the new caret, without it the selection ends.
void LogBox::moveCaret(qsizetype position, bool keepAnchor)
{
    m_caret = position;
    if (!keepAnchor)
        m_anchor = position;
    ensureCaretVisible();
    viewport()->update();
}

void LogBox::ensureCaretVisible()
{
    qreal x = 0;
    const qsizetype row = rowOf(m_caret, &x);
    QScrollBar *vertical = verticalScrollBar();
    const qsizetype shown = visibleRows();
    if (row < vertical->value())
        vertical->setValue(int(row));
    else if (row >= vertical->value() + shown)
        vertical->setValue(int(row - shown + 1));
    QScrollBar *horizontal = horizontalScrollBar();
    const int left = textLeft() + int(x);
    const int width = viewport()->width();
    if (left - margin < horizontal->value())
        horizontal->setValue(left - margin);
    else if (left + margin > horizontal->value() + width)
        horizontal->setValue(left + margin - width);
}

qsizetype LogBox::visibleRows() const
{
    // At least 1, even in a viewport too low for a row, so that paging still moves.
    return qMax(1, (viewport()->height() - margin) / m_lineHeight);
}

int LogBox::textLeft() const
{
    return margin;
}

void LogBox::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &colours = palette();
    painter.setPen(colours.color(QPalette::Text));
    const qsizetype firstRow = verticalScrollBar()->value();
    const auto after = std::upper_bound(m_rowStarts.begin(), m_rowStarts.end() - 1, firstRow);
    const int left = textLeft() - horizontalScrollBar()->value();
    const int height = viewport()->height();
    const qsizetype from = selectionStart();
    const qsizetype to = selectionEnd();
    QTextCharFormat selected;
    selected.setBackground(colours.brush(QPalette::Highlight));
    selected.setForeground(colours.brush(QPalette::HighlightedText));

    for (qsizetype line = qMax<qsizetype>(0, (after - m_rowStarts.begin()) - 1); line < lineCount();
         ++line) {
        // Negative where a wrapped line begins above the view: starting on row 8 with row 10 at
        // the top, it is drawn two rows higher and its first rows are cut off.
        const int top = margin + int(m_rowStarts[line] - firstRow) * m_lineHeight;
        if (top >= height)
            break;
        const qsizetype start = m_lineStarts[line];
        const qsizetype end = lineEnd(line);
        QTextLayout layout;
        layOut(layout, line);
        QList<QTextLayout::FormatRange> selections;
        if (from < to && from <= end && to > start) {
            // Format ranges count from the start of the line. For a line from 10 to 20 and a
            // selection from 5 to 15, the range starts at 0 and is 5 long.
            const qsizetype first = qMax(from, start) - start;
            selections.append({int(first), int(qMin(to, end) - start - first), selected});
        }
        // No caret is drawn: nothing can be typed here. It still moves with the keys and
        // ends the selection.
        layout.draw(&painter, QPointF(left, top), selections);
    }
}

void LogBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes how much is in view, not how the text wraps, so no rescan is needed.
    updateScrollBars();
}

void LogBox::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool whole = event->modifiers() & Qt::ControlModifier;
    const qsizetype line = lineOf(m_caret);
    const qsizetype column = m_caret - m_lineStarts[line];
    // Moves by lines of the log, not by wrapped rows, and keeps the column in characters. A
    // shorter line pulls the caret to its end, and the next move starts from that column.
    const auto toLine = [&](qsizetype target) {
        target = qBound(qsizetype(0), target, lineCount() - 1);
        return qMin(m_lineStarts[target] + column, lineEnd(target));
    };
    qsizetype position = m_caret;
    switch (event->key()) {
    // Left and Right step over a CR LF as one: in "a\r\nb", Left from 3 goes to 1 and Right from 1
    // goes to 3.
    case Qt::Key_Left:
        if (position > 0)
            position -= (position >= 2 && isPairEnd(m_text, position - 1)) ? 2 : 1;
        break;
    case Qt::Key_Right:
        if (position < m_text.size())
            position += isPairEnd(m_text, position + 1) ? 2 : 1;
        break;
    case Qt::Key_Up:
        position = toLine(line - 1);
        break;
    case Qt::Key_Down:
        position = toLine(line + 1);
        break;
    case Qt::Key_PageUp:
        position = toLine(line - visibleRows());
        break;
    case Qt::Key_PageDown:
        position = toLine(line + visibleRows());
        break;
    case Qt::Key_Home:
        position = whole ? 0 : m_lineStarts[line];
        break;
    case Qt::Key_End:
        position = whole ? m_text.size() : lineEnd(line);
        break;
    default:
        // Typing changes nothing; Tab goes on to the next control.
        event->ignore();
        return;
    }
    moveCaret(position, extend);
}

void LogBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LogBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTowards(event->position().toPoint());
}

void LogBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragScroll.stop();
}

void LogBox::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_dragScroll.timerId())
        return QAbstractScrollArea::timerEvent(event);
    // The button may have been released without this widget being told; the scrolling must not go
    // on then.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        m_dragScroll.stop();
        return;
    }
    const QRect inside = viewport()->rect();
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    if (m_dragPoint.y() < inside.top())
        vertical->setValue(vertical->value() - 1);
    else if (m_dragPoint.y() > inside.bottom())
        vertical->setValue(vertical->value() + 1);
    if (m_dragPoint.x() < inside.left())
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
    else if (m_dragPoint.x() > inside.right())
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
    // Comes after the scrolling, as positionAt depends on the bars: the selection grows to the
    // text just brought into view.
    moveCaret(positionAt(m_dragPoint), true);
}

void LogBox::dragTowards(const QPoint &point)
{
    // Kept for the timer: a pointer held still outside the viewport sends no more moves, yet the
    // scrolling has to continue.
    m_dragPoint = point;
    if (viewport()->rect().contains(point))
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start(50, this);
    moveCaret(positionAt(point), true);
}

void LogBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A word: the run of characters between spaces and line breaks.
    const qsizetype at = positionAt(event->position().toPoint());
    const auto inWord = [this](qsizetype i) {
        return i >= 0 && i < m_text.size() && !m_text.at(i).isSpace();
    };
    // Both searches start at the click. In "ab cd" a click at 2, just before the space, still
    // selects "ab"; with spaces on both sides nothing is selected.
    qsizetype start = at;
    while (inWord(start - 1))
        --start;
    qsizetype end = at;
    while (inWord(end))
        ++end;
    m_anchor = start;
    moveCaret(end, true);
}

void LogBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("&Copy"), this, &LogBox::copy);
    copyAction->setEnabled(selectionEnd() > selectionStart());
    menu.addAction(tr("Select &All"), this, &LogBox::selectAll);
    menu.exec(event->globalPos());
}

void LogBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LogBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LogBox::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        rescanFrom(0);
    }
}
