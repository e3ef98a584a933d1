#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>

// The names a file list shows, kept as bytes and decoded only when drawn.
class FileListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setNames(const QList<QByteArray> &names);
    const QList<QByteArray> &names() const { return m_names; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<QByteArray> m_names;
};
