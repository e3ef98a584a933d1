#include "platform/controls/FileListModel.h"

#include "platform/fs/VisibleName.h"

#include <climits>

void FileListModel::show(const NameList &names, std::vector<quint32> rows)
{
    beginResetModel();
    m_names = names;
    // Every name shown, as "*.*" shows them: the rows are the names' own indexes, and
    // a million of them would cost 4 MB for nothing.
    m_all = qsizetype(rows.size()) == names.size();
    m_rows = m_all ? std::vector<quint32>() : std::move(rows);
    endResetModel();
}

void FileListModel::clear()
{
    show({}, {});
}

QByteArray FileListModel::name(qsizetype row) const
{
    if (row < 0 || row >= count())
        return QByteArray();
    return m_names[m_all ? row : m_rows[size_t(row)]];
}

NameList FileListModel::names() const
{
    // Rows are ascending indexes, each once: all of them are the names as they are.
    if (m_all)
        return m_names;
    qsizetype bytes = 0;
    for (quint32 index : m_rows)
        bytes += m_names.view(index).size();
    NameList shown;
    shown.reserve(count(), bytes);
    for (quint32 index : m_rows)
        shown.append(m_names.view(index), m_names.kind(index));
    return shown;
}

QModelIndex FileListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= count())
        return QModelIndex();
    return createIndex(row, column);
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(qMin(count(), qsizetype(INT_MAX)));
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return QVariant();
    if (role == Qt::DisplayRole)
        return visibleName(name(index.row()));
    return QVariant();
}
