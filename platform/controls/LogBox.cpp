#include "platform/controls/LogBox.h"

#include "platform/Twips.h"

#include <QTextCursor>

namespace {

bool isPairEnd(const QString &text, qsizetype index)
{
    return index > 0 && text.at(index) == u'\n' && text.at(index - 1) == u'\r';
}

} // namespace

LogBox::LogBox(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(twipsToPixels(16000, logicalDpiX()));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QFont font(QStringLiteral("Terminal"));
    font.setPointSizeF(6);
    font.setBold(true);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    setFont(font);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &LogBox::flush);
}

void LogBox::append(const QString &text)
{
    if (text.isEmpty())
        return;
    m_text += text;
    scheduleFlush();
}

void LogBox::chop(qsizetype count)
{
    count = qBound(qsizetype(0), count, m_text.size());
    const qsizetype newLength = m_text.size() - count;
    if (newLength < m_shown) {
        // Pairs cut off, including one whose CR stays: that CR still shows as the break.
        qsizetype cutPairs = 0;
        for (qsizetype i = newLength; i < m_shown; ++i)
            cutPairs += isPairEnd(m_text, i);
        m_shown = newLength;
        m_shownPairs -= cutPairs;
        QTextCursor cursor(document());
        cursor.setPosition(m_shown - m_shownPairs);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    m_text.chop(count);
    if (m_pendingCaret > m_text.size())
        m_pendingCaret = m_text.size();
}

void LogBox::setCaret(qsizetype position)
{
    m_pendingCaret = qBound(qsizetype(0), position, m_text.size());
    scheduleFlush();
}

qsizetype LogBox::caret()
{
    flush();
    const qsizetype target = textCursor().position();
    qsizetype position = 0;
    for (qsizetype shown = 0; shown < target && position < m_text.size(); ++position) {
        if (!isPairEnd(m_text, position))
            ++shown;
    }
    // A caret right after a CR stands after its pair.
    if (position < m_text.size() && isPairEnd(m_text, position))
        ++position;
    return position;
}

void LogBox::flush()
{
    m_flushTimer.stop();
    if (m_shown < m_text.size()) {
        QString shown;
        shown.reserve(m_text.size() - m_shown);
        for (qsizetype i = m_shown; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (isPairEnd(m_text, i))
                ++m_shownPairs;
            else
                shown += (c == u'\r') ? QChar(u'\n') : c;
        }
        m_shown = m_text.size();
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(shown);
    }
    if (m_pendingCaret >= 0) {
        QTextCursor cursor(document());
        cursor.setPosition(viewPosition(m_pendingCaret));
        m_pendingCaret = -1;
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

void LogBox::scheduleFlush()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

qsizetype LogBox::pairsFrom(qsizetype from) const
{
    qsizetype pairs = 0;
    for (qsizetype i = from; i < m_text.size(); ++i)
        pairs += isPairEnd(m_text, i);
    return pairs;
}

qsizetype LogBox::viewPosition(qsizetype position) const
{
    // Counted from the end: a caret is nearly always placed near it.
    return position - (m_shownPairs - pairsFrom(position));
}
