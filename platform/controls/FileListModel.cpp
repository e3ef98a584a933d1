#include "platform/controls/FileListModel.h"

#include "platform/fs/VisibleName.h"

#include <climits>

void FileListModel::show(const QList<QByteArray> &names, std::vector<quint32> rows)
{
    beginResetModel();
    m_names = names;
    m_rows = std::move(rows);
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
    return m_names[m_rows[size_t(row)]];
}

QList<QByteArray> FileListModel::names() const
{
    QList<QByteArray> shown;
    shown.reserve(count());
    for (quint32 index : m_rows)
        shown.append(m_names[index]);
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
