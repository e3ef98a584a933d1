#include "platform/controls/FileListModel.h"

#include "platform/fs/VisibleName.h"

#include <climits>

void FileListModel::setNames(const QList<QByteArray> &names)
{
    beginResetModel();
    m_names = names;
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(qMin(m_names.size(), qsizetype(INT_MAX)));
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return visibleName(m_names[index.row()]);
    return QVariant();
}
