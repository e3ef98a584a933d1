/*
 * Turns log text that arrives in pieces into Unix lines, carrying the skip count, a held CR and
 * the last byte written from one take to the next until finish.
 */
#include "cli/UnixLines.h"

#include <utility>

UnixLines::UnixLines(Write write, bool skipJoint)
    : m_write(std::move(write)), m_skip(skipJoint ? 4 : 0)
{
}

void UnixLines::take(QByteArrayView text)
{
    // The joint's 4 bytes may span pieces: pieces of 3 and 5 bytes lose 3, then 1.
    const qsizetype skipped = qMin(m_skip, text.size());
    m_skip -= skipped;
    text = text.sliced(skipped);
    if (text.isEmpty())
        return;
    QByteArray out;
    out.reserve(text.size() + 1);
    if (m_heldReturn && !text.startsWith('\n'))
        out.append('\r');
    m_heldReturn = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.append(text[i]);
        } else if (i + 1 == text.size()) {
            m_heldReturn = true;
        } else if (text[i + 1] != '\n') {
            out.append('\r');
        }
    }
    if (!out.isEmpty()) {
        m_last = out.back();
        m_write(out);
    }
}

void UnixLines::finish()
{
    QByteArray out;
    if (m_heldReturn)
        out.append('\r');
    m_heldReturn = false;
    if (!out.isEmpty())
        m_last = out.back();
    // m_last starts as a line feed, so empty text gets none added.
    if (m_last != '\n')
        out.append('\n');
    if (!out.isEmpty())
        m_write(out);
    m_last = '\n';
}
