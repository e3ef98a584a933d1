#pragma once

#include <QStyledItemDelegate>

// Draws each entry shifted right by its level (an int in levelRole), for the tree
// look of a flat list.
class FolderIndentDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    FolderIndentDelegate(int levelRole, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int indentFor(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    int m_levelRole;
};
