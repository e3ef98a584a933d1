/*
 * Stores text as a run of sealed blocks followed by a plain UTF-16 tail, with m_sealedUnits
 * marking where the tail begins. Appending fills the tail and seals full blocks off its front;
 * chopping turns blocks back into tail from the end. Blocks stay contiguous and ordered by start,
 * which the binary search for a position depends on.
 */
#include "platform/controls/LogText.h"

#include <algorithm>

namespace {

constexpr qsizetype blockUnits = 4096;

} // namespace

QChar LogText::at(qsizetype position) const
{
    if (position >= m_sealedUnits)
        return m_tail.at(position - m_sealedUnits);
    const Block &block = blockAt(position);
    const qsizetype offset = position - block.start;
    // As many bytes as units: all of it ASCII.
    if (!block.raw && block.bytes.size() == block.units)
        return QChar(uchar(block.bytes.at(offset)));
    // Bytes and units do not line up here, so the whole block is decoded to reach one unit.
    return decode(block).at(offset);
}

QString LogText::mid(qsizetype position, qsizetype length) const
{
    position = qBound(qsizetype(0), position, size());
    length = qBound(qsizetype(0), length, size() - position);
    QString text;
    text.reserve(length);
    const qsizetype end = position + length;
    while (position < end && position < m_sealedUnits) {
        const Block &block = blockAt(position);
        const qsizetype from = position - block.start;
        const qsizetype count = std::min(block.units - from, end - position);
        if (!block.raw && block.bytes.size() == block.units)
            text += QLatin1StringView(block.bytes.constData() + from, count);
        else
            text += QStringView(decode(block)).mid(from, count);
        position += count;
    }
    if (position < end)
        text += QStringView(m_tail).mid(position - m_sealedUnits, end - position);
    return text;
}

void LogText::append(QStringView text)
{
    m_tail += text;
    qsizetype from = 0;
    // Appending 10000 units to an empty tail seals two blocks of 4096 and leaves 1808, so the tail
    // ends below one block.
    while (m_tail.size() - from >= blockUnits) {
        qsizetype count = blockUnits;
        // A surrogate pair stays in one block.
        if (m_tail.at(from + count - 1).isHighSurrogate())
            --count;
        m_blocks.push_back(seal(QStringView(m_tail).mid(from, count), m_sealedUnits));
        m_sealedUnits += count;
        from += count;
    }
    // The sealed units are removed in one go, so the remainder is moved once, not once per block.
    if (from > 0)
        m_tail.remove(0, from);
}

void LogText::chop(qsizetype count)
{
    count = qBound(qsizetype(0), count, size());
    // With 100 units in the tail and 5000 to chop, two blocks of 4096 are reopened, making 8292,
    // and 3292 remain.
    while (m_tail.size() < count && !m_blocks.empty()) {
        m_tail.prepend(decode(m_blocks.back()));
        m_sealedUnits -= m_blocks.back().units;
        m_blocks.pop_back();
    }
    m_tail.chop(count);
}

LogText::Block LogText::seal(QStringView units, qsizetype start)
{
    Block block;
    block.start = start;
    block.units = units.size();
    // A byte order mark at the start might be taken for one and dropped when decoded.
    block.raw = !units.isValidUtf16() || units.startsWith(QChar(0xFEFF));
    if (block.raw) {
        block.bytes = QByteArray(reinterpret_cast<const char *>(units.data()),
                                 units.size() * qsizetype(sizeof(QChar)));
    } else {
        // The encoder takes room for the longest encoding: kept, it would cost three
        // bytes a character.
        const QByteArray encoded = units.toUtf8();
        block.bytes = QByteArray(encoded.constData(), encoded.size());
    }
    return block;
}

QString LogText::decode(const Block &block)
{
    // Raw bytes are the UTF-16 units as they lay in memory, so they are copied back without
    // conversion.
    if (block.raw)
        return QString(reinterpret_cast<const QChar *>(block.bytes.constData()), block.units);
    return QString::fromUtf8(block.bytes);
}

const LogText::Block &LogText::blockAt(qsizetype position) const
{
    // Finds the first block starting past position; the one before it holds position. With starts
    // 0, 4096 and 8191, position 5000 stops at 8191 and yields the block at 4096.
    const auto after =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                         [](qsizetype p, const Block &block) { return p < block.start; });
    return *(after - 1);
}
