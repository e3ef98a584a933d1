#pragma once

#include "platform/controls/LogText.h"
#include "platform/fs/LogTarget.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <array>
#include <vector>

class QTextLayout;

// The run log box: read-only text with CR LF line breaks; a lone CR or LF breaks a line
// too. Long lines wrap only at a far right margin, both scroll bars always show, text
// can be selected with the mouse or the keyboard and copied. The text is kept in UTF-8
// with where each line starts; a line is laid out only when it is shown, so appending
// costs what is appended, and a million lines cost little more than their bytes.
class LogBox : public QAbstractScrollArea, public LogTarget
{
    Q_OBJECT
public:
    explicit LogBox(QWidget *parent = nullptr);

    // The whole log, line breaks as CR LF.
    QString text() const { return m_text.toString(); }
    // Part of it: length characters from position.
    QString text(qsizetype position, qsizetype length) const
    {
        return m_text.mid(position, length);
    }

    qsizetype length() const override { return m_text.size(); }
    void append(const QString &text) override;
    void chop(qsizetype count) override;
    void setCaret(qsizetype position) override;
    // Where the caret is, counted in characters of text(); never inside a CR LF.
    qsizetype caret() const { return m_caret; }
    qsizetype selectionStart() const { return qMin(m_anchor, m_caret); }
    qsizetype selectionEnd() const { return qMax(m_anchor, m_caret); }
    // The selected text, each line break as LF.
    QString selectedText() const;
    void selectAll();
    // Selects from anchor to caret, the caret at caret.
    void select(qsizetype anchor, qsizetype caret);
    void copy() const;

    // Scrolls the end of the text into view, as much of the last lines as fits while the
    // caret stays in view.
    void showEnd();

    // Lines as shown, without their breaks.
    qsizetype lineCount() const { return qsizetype(m_lineStarts.size()); }
    QString lineText(qsizetype line) const;
    // Screen rows the line takes: more than one only past the wrap margin.
    int rowsOfLine(qsizetype line) const;
    // Where lines wrap, in pixels from the text's left edge.
    int wrapWidth() const { return m_wrapWidth; }
    // The caret's place in the viewport.
    QRect caretRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lines from line on are found again from the text, with their rows.
    void rescanFrom(qsizetype line);
    void measureFont();
    void updateScrollBars();
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineEnd(qsizetype line) const;
    int countRows(QStringView line) const;
    void layOut(QTextLayout &layout, qsizetype line) const;
    // The first screen row of the caret, and its x from the text's left edge.
    qsizetype rowOf(qsizetype position, qreal *x = nullptr) const;
    qsizetype positionAt(const QPoint &point) const;
    void moveCaret(qsizetype position, bool keepAnchor);
    void ensureCaretVisible();
    qsizetype visibleRows() const;
    int textLeft() const;
    // While a selection is dragged past an edge, the text scrolls towards the pointer.
    void dragTowards(const QPoint &point);

    LogText m_text;
    std::vector<qsizetype> m_lineStarts{0};
    // Screen rows before each line; one more entry than lines, the last the total.
    std::vector<qsizetype> m_rowStarts{0, 1};
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    int m_wrapWidth = 0;
    int m_lineHeight = 1;
    // Widths of the printable ASCII characters: a line of them that fits the margin
    // needs no layout to know it takes one row.
    std::array<qreal, 128> m_asciiAdvance{};
    QBasicTimer m_dragScroll;
    QPoint m_dragPoint;
};
