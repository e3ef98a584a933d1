/*
 * Stores names by appending to chunks addressed through running 32-bit offsets, and reads them
 * through an optional order that moves no bytes. Each append adds the bytes, their end and the
 * kind together, so all three share one index. It takes for granted that the name fits, which
 * hasRoomFor tells beforehand.
 */
#include "platform/fs/NameList.h"

#include <cstdint>

NameList::NameList(const QList<QByteArray> &names)
{
    qsizetype bytes = 0;
    for (const QByteArray &name : names)
        bytes += name.size();
    reserve(names.size(), bytes);
    for (const QByteArray &name : names)
        append(name);
}

NameList::NameList(std::initializer_list<QByteArray> names) : NameList(QList<QByteArray>(names)) {}

void NameList::append(QByteArrayView name, ListedKind kind)
{
    // In an arranged list the new name is read last; its index is the count of ends before its own
    // is added.
    if (!m_order.isEmpty())
        m_order.append(quint32(m_ends.size()));
    Q_ASSERT(name.size() <= ChunkBytes);
    qsizetype start = byteCount();
    // With 1048570 bytes used, a name of 10 would cross into chunk 1, so it starts at 1048576 and
    // 6 bytes stay unused; stored() recovers that start from the end, 1048586.
    if (!name.isEmpty() && (start >> ChunkShift) != ((start + name.size() - 1) >> ChunkShift))
        start = ((start >> ChunkShift) + 1) << ChunkShift;
    const qsizetype chunk = start >> ChunkShift;
    if (chunk == m_chunks.size()) {
        m_chunks.append(QByteArray());
        // Only the first chunk grows as it fills, so a short list stays small.
        if (chunk > 0)
            m_chunks.last().reserve(ChunkBytes);
    }
    m_chunks[chunk].append(name);
    m_ends.append(quint32(start + name.size()));
    m_kinds.append(char(kind));
}

bool NameList::hasRoomFor(qsizetype length) const
{
    // A name that begins a new chunk leaves fewer than its own length unused.
    return byteCount() + 2 * length <= qsizetype(UINT32_MAX);
}

void NameList::reserve(qsizetype count, qsizetype bytes)
{
    if (m_chunks.isEmpty())
        m_chunks.append(QByteArray());
    QByteArray &last = m_chunks.last();
    // Capped at one chunk, as append reserves each later chunk itself.
    last.reserve(std::min(ChunkBytes, last.size() + bytes));
    m_ends.reserve(m_ends.size() + count);
    m_kinds.reserve(m_kinds.size() + count);
    if (!m_order.isEmpty())
        m_order.reserve(m_order.size() + count);
}

void NameList::arrange(QList<quint32> order)
{
    Q_ASSERT(order.size() == size());
    m_order = std::move(order);
}

QList<QByteArray> NameList::toList() const
{
    QList<QByteArray> names;
    names.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        names.append(at(i));
    return names;
}

// Names are compared in reading order; their kinds do not count.
bool operator==(const NameList &a, const NameList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.view(i) != b.view(i))
            return false;
    }
    return true;
}

bool operator==(const NameList &a, const QList<QByteArray> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.view(i) != QByteArrayView(b[i]))
            return false;
    }
    return true;
}
