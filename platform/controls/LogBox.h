#pragma once

#include "platform/LogTarget.h"

#include <QTextEdit>
#include <QTimer>

// The run log box: read-only text with CR LF line breaks that long lines wrap only at a
// far right margin. The text itself is kept here and is always current; the view
// catches up at the next turn of the event loop, so a burst of appends costs one
// layout instead of one per line.
class LogBox : public QTextEdit, public LogTarget
{
    Q_OBJECT
public:
    explicit LogBox(QWidget *parent = nullptr);

    // The whole log, line breaks as CR LF.
    QString text() const { return m_text; }

    qsizetype length() const override { return m_text.size(); }
    void append(const QString &text) override;
    void chop(qsizetype count) override;
    void setCaret(qsizetype position) override;
    // Where the caret stands, counted in characters of text().
    qsizetype caret();

    // Brings the view up to date with the text now.
    void flush();

private:
    void scheduleFlush();
    // CR LF pairs whose LF lies in [from, m_text.size()).
    qsizetype pairsFrom(qsizetype from) const;
    qsizetype viewPosition(qsizetype position) const;

    QString m_text;
    qsizetype m_shown = 0;      // leading characters of m_text the view shows
    qsizetype m_shownPairs = 0; // CR LF pairs among them, each shown as one line break
    qsizetype m_pendingCaret = -1;
    QTimer m_flushTimer;
};
