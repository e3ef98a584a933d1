#pragma once

#include "platform/fs/NameList.h"

#include <QAbstractListModel>
#include <QByteArray>

#include <vector>

// The names a file list shows: some of one folder's file names, in their order, kept
// as bytes and decoded only when drawn. The folder's names are shared, not copied, so
// that a new pattern costs one pass over them.
class FileListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows the entries of names at rows, indexes into names in ascending order.
    void show(const NameList &names, std::vector<quint32> rows);
    void clear();

    qsizetype count() const { return m_all ? m_names.size() : qsizetype(m_rows.size()); }
    QByteArray name(qsizetype row) const;
    // The names shown, in their order, with the kinds they were listed as.
    NameList names() const;

    // The view asks for every row's index as it lays out a million rows: answered
    // without the general checks' virtual calls.
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    NameList m_names;
    // Indexes into m_names of the rows shown; empty where every name is shown.
    std::vector<quint32> m_rows;
    bool m_all = true;
};
