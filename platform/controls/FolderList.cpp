#include "platform/controls/FolderList.h"

#include "platform/controls/FolderIndentDelegate.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/VisibleName.h"

#include <QApplication>
#include <QStyle>

#include <cctype>

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new FolderIndentDelegate(LevelRole, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double-click and Enter both activate.
    connect(this, &QListWidget::itemActivated, this, &FolderList::openItem);

    m_path = currentFolder();
    QList<QByteArray> subfolders;
    try {
        subfolders = listSubfolders(m_path);
    } catch (const FsError &) {
        // A current folder we may not read still shows its ancestors to climb to.
    }
    showFolder(m_path, subfolders);
}

QByteArray FolderList::path() const
{
    return m_path;
}

void FolderList::setPath(const QByteArray &path)
{
    const QByteArray target = resolve(path);
    if (target == m_path)
        return;
    openFolder(target, listSubfolders(target));
}

void FolderList::refresh()
{
    showFolder(m_path, listSubfolders(m_path));
}

QByteArray FolderList::resolve(const QByteArray &path) const
{
    // A drive text stands for the one root there is.
    if (path == "\\" ||
        (path.size() == 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'))
        return QByteArray("/");
    return absoluteFolderPath(path, m_path);
}

void FolderList::openItem(QListWidgetItem *item)
{
    if (!item)
        return;
    const QByteArray target = item->data(PathRole).toByteArray();
    if (target == m_path)
        return;
    QList<QByteArray> subfolders;
    try {
        subfolders = listSubfolders(target);
    } catch (const FsError &) {
        // The folder went away or may not be read: the list stays where it is.
        QApplication::beep();
        return;
    }
    openFolder(target, subfolders);
}

void FolderList::openFolder(const QByteArray &path, const QList<QByteArray> &subfolders)
{
    showFolder(path, subfolders);
    m_path = path;
    emit pathChanged();
}

void FolderList::showFolder(const QByteArray &path, const QList<QByteArray> &subfolders)
{
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto addEntry = [this](const QString &text, const QByteArray &fullPath, int level,
                                 const QIcon &icon) {
        auto *item = new QListWidgetItem(icon, text, this);
        item->setData(PathRole, fullPath);
        item->setData(LevelRole, level);
        return item;
    };

    // A screen reader cannot see the indent: each entry says where it stands.
    const QString containingText = tr("containing folder");
    const QString subfolderText = tr("subfolder");

    clear();
    QListWidgetItem *open = addEntry(QStringLiteral("/"), "/", 0, openIcon);
    QByteArray ancestor;
    int level = 0;
    for (const QByteArray &component : path.split('/')) {
        if (component.isEmpty())
            continue;
        open->setData(Qt::AccessibleDescriptionRole, containingText);
        ancestor += '/' + component;
        open = addEntry(visibleName(component), ancestor, ++level, openIcon);
    }
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    open->setData(Qt::AccessibleDescriptionRole, tr("open folder"));

    const QByteArray prefix = path == "/" ? QByteArray("/") : path + '/';
    for (const QByteArray &name : subfolders) {
        addEntry(visibleName(name), prefix + name, level + 1, closedIcon)
            ->setData(Qt::AccessibleDescriptionRole, subfolderText);
    }
    setCurrentItem(open);
}
