#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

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
// cost their bytes and about nine bytes more each; copies share the block.
class NameList
{
public:
    NameList() = default;
    NameList(const QList<QByteArray> &names);
    NameList(std::initializer_list<QByteArray> names);

    qsizetype size() const { return m_ends.size(); }
    bool isEmpty() const { return m_ends.isEmpty(); }
    // The bytes of all names together.
    qsizetype byteCount() const { return m_bytes.size(); }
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
        const qsizetype start = storedIndex == 0 ? 0 : qsizetype(m_ends[storedIndex - 1]);
        return QByteArrayView(m_bytes.constData() + start, qsizetype(m_ends[storedIndex]) - start);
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

private:
    qsizetype storedIndex(qsizetype index) const
    {
        return m_order.isEmpty() ? index : qsizetype(m_order[index]);
    }

    QByteArray m_bytes;
    // Where each name's bytes end in m_bytes, in the order appended.
    QList<quint32> m_ends;
    QByteArray m_kinds;
    // Empty while the names are read in the order appended.
    QList<quint32> m_order;
};
