/*
 * Shifts a list entry to the right by its level times a step taken from the font. Painting and
 * size hint both use indentFor, so the width asked for matches the shift drawn.
 */
#include "platform/controls/FolderIndentDelegate.h"

FolderIndentDelegate::FolderIndentDelegate(int levelRole, QObject *parent)
    : QStyledItemDelegate(parent), m_levelRole(levelRole)
{
}

void FolderIndentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem shifted = option;
    // Only the left edge moves: the right edge stays, and the entry gets narrower.
    shifted.rect.setLeft(option.rect.left() + indentFor(option, index));
    QStyledItemDelegate::paint(painter, shifted, index);
}

QSize FolderIndentDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    return QSize(size.width() + indentFor(option, index), size.height());
}

int FolderIndentDelegate::indentFor(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // One step is about the width of a folder icon.
    const int step = option.fontMetrics.height();
    // Level 3 with a 16 pixel font height gives 48; an index without the role gives 0.
    return index.data(m_levelRole).toInt() * step;
}
