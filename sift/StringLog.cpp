/*
 * Keeps the log text and a caret together; a chop or setCaret leaves the caret between 0 and the
 * text's length.
 */
#include "sift/StringLog.h"

StringLog::StringLog(const QString &text) : m_text(text) {}

qsizetype StringLog::length() const
{
    return m_text.size();
}

void StringLog::append(const QString &text)
{
    m_text.append(text);
}

void StringLog::chop(qsizetype count)
{
    m_text.chop(count);
    m_caret = qMin(m_caret, m_text.size());
}

void StringLog::setCaret(qsizetype position)
{
    m_caret = qBound<qsizetype>(0, position, m_text.size());
}
