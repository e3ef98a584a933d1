#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <initializer_list>

// What the folder's listing said a name is, where it said so without a look of its own.
enum class ListedKind : char
{
    Unknown, // the file system did not say, or the name was not listed
    Regular, // a regular file when listed
    Link,    // a symbolic link (to a regular file) when listed
};

// File names kept in one block: their bytes one after another and where each ends,
// with the kind each was listed as, and the order they are read in. A million names
// cost their bytes and about nine bytes more each; copies share the block. The block is
// made of chunks of a mebibyte that are never copied as it grows (a growing buffer
// that is copied holds both copies at once); a name that would cross into the next
// chunk begins it instead.
class NameList
{
public:
    NameList() = default;
    NameList(const QList<QByteArray> &names);
    NameList(std::initializer_list<QByteArray> names);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    // The bytes of all names together, with those left unused at the ends of chunks.
    qsizetype byteCount() const { return m_ends.isEmpty() ? 0 : qsizetype(m_ends.last()); }
    // Whether a name of that many bytes still fits the block's 32-bit offsets.
    bool hasRoomFor(qsizetype length) const;
    // The bytes of the name at index; valid while this list lives unchanged.
    QByteArrayView view(qsizetype index) const { return stored(storedIndex(index)); }
    QByteArray at(qsizetype index) const { return view(index).toByteArray(); }
    QByteArray operator[](qsizetype index) const { return at(index); }
    ListedKind kind(qsizetype index) const { return ListedKind(m_kinds[storedIndex(index)]); }

    void append(QByteArrayView name, ListedKind kind = ListedKind::Unknown);
    NameList &operator<<(const QByteArray &name)
    {
        append(name);
        return *this;
    }
    // Room for that many more names of that many bytes in all.
    void reserve(qsizetype count, qsizetype bytes);

    // The name appended as the storedIndex-th, whatever order the names are read in.
    QByteArrayView stored(qsizetype storedIndex) const
    {
        const qsizetype end = qsizetype(m_ends[storedIndex]);
        const qsizetype previousEnd = storedIndex == 0 ? 0 : qsizetype(m_ends[storedIndex - 1]);
        if (end == previousEnd)
            return QByteArrayView();
        const qsizetype chunk = (end - 1) >> ChunkShift;
        const qsizetype chunkStart = chunk << ChunkShift;
        const qsizetype start = std::max(previousEnd, chunkStart);
        return QByteArrayView(m_chunks.at(chunk).constData() + (start - chunkStart), end - start);
    }
    // From now on name i is the one appended as order[i]; order holds each index once.
    void arrange(QList<quint32> order);

    QList<QByteArray> toList() const;
    operator QList<QByteArray>() const { return toList(); }

    class const_iterator
    {
    public:
        using value_type = QByteArray;
        using difference_type = qsizetype;
        const_iterator(const NameList *list, qsizetype index) : m_list(list), m_index(index) {}
        QByteArray operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const NameList *m_list;
        qsizetype m_index;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    friend bool operator==(const NameList &a, const NameList &b);
    friend bool operator==(const NameList &a, const QList<QByteArray> &b);

    // The bytes of a chunk, and so the longest name the list holds.
    static constexpr qsizetype ChunkBytes = qsizetype(1) << 20;

private:
    static constexpr int ChunkShift = 20;

    qsizetype storedIndex(qsizetype index) const
    {
        return m_order.isEmpty() ? index : qsizetype(m_order[index]);
    }

    // Chunk i holds the bytes from i * ChunkBytes on.
    QList<QByteArray> m_chunks;
    // Where each name's bytes end in the chunks taken as one, in the order appended.
    QList<quint32> m_ends;
    QByteArray m_kinds;
    // Empty while the names are read in the order appended.
    QList<quint32> m_order;
};
