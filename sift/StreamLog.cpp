#include "sift/StreamLog.h"

#include <utility>

namespace {
// Written out in pieces of about this many characters.
constexpr qsizetype pieceSize = 16384;
} // namespace

StreamLog::StreamLog(Write write, qsizetype earlierLength)
    : m_write(std::move(write)), m_written(earlierLength)
{
}

qsizetype StreamLog::length() const
{
    return m_written + m_held.size();
}

void StreamLog::append(const QString &text)
{
    if (m_held.size() >= pieceSize)
        flush();
    m_held.append(text);
}

void StreamLog::chop(qsizetype count)
{
    m_held.chop(qMin(count, m_held.size()));
}

void StreamLog::setCaret(qsizetype position)
{
    Q_UNUSED(position);
}

void StreamLog::flush()
{
    if (m_held.isEmpty())
        return;
    m_write(m_held.toUtf8());
    m_written += m_held.size();
    m_held.resize(0); // keeps its room for the next piece
}
