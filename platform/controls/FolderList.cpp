#include "platform/controls/FolderList.h"

#include "platform/controls/FolderIndentDelegate.h"
#include "platform/controls/FolderWatch.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/VisibleName.h"
#include "platform/fs/VolumeCall.h"

#include <QStyle>

#include <cctype>

FolderList::FolderRead FolderList::readSubfolders(const QByteArray &folder) const
{
    return m_watch->readWatched<FolderRead>(
        folder, [folder](FolderRead &read, Heartbeat &heartbeat) {
            read.subfolders = listSubfolders(folder, &heartbeat);
        });
}

FolderList::FolderList(QWidget *parent) : QListWidget(parent), m_watch(new FolderWatch(this))
{
    connect(m_watch, &FolderWatch::gone, this, &FolderList::folderGone);
    setItemDelegate(new FolderIndentDelegate(LevelRole, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Double-click and Enter both activate.
    connect(this, &QListWidget::itemActivated, this, &FolderList::openItem);

    m_path = currentFolder();
    showFolder(m_path, {});
}

QByteArray FolderList::path() const
{
    return m_path;
}

void FolderList::setPath(const QByteArray &path)
{
    const QByteArray target = resolve(path);
    if (target == m_path) {
        if (!m_read)
            refresh();
        return;
    }
    openFolder(target, readSubfolders(target));
}

void FolderList::refresh()
{
    const FolderRead read = readSubfolders(m_path);
    showFolder(m_path, read.subfolders);
    m_watch->show(read.watch);
    m_read = true;
}

void FolderList::followGone()
{
    // A volume's former mount point is a plain folder now, and shows what it holds.
    try {
        refresh();
    } catch (const FsError &) {
        // Gone, or no answer: its subfolders no longer lead anywhere. The path stays, so
        // that moving elsewhere remains the user's choice.
        showFolder(m_path, {});
        m_watch->show(-1);
        m_read = false;
    }
}

QByteArray FolderList::resolve(const QByteArray &path) const
{
    // A drive text means the one root there is.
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
    FolderRead read;
    try {
        read = readSubfolders(target);
    } catch (const FsError &error) {
        // The folder went away, may not be read or does not answer: the list goes back
        // to the open folder, read again so that a vanished entry leaves it.
        try {
            refresh();
        } catch (const FsError &) {
            // The open folder cannot be read either: it keeps what it showed, the
            // selection back on it.
            setCurrentRow(openRow());
        }
        emit openRefused(error);
        return;
    }
    openFolder(target, read);
}

int FolderList::openRow() const
{
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(PathRole).toByteArray() == m_path)
            return row;
    }
    return -1;
}

void FolderList::openFolder(const QByteArray &path, const FolderRead &read)
{
    showFolder(path, read.subfolders);
    m_watch->show(read.watch);
    m_path = path;
    m_read = true;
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

    // A screen reader cannot see the indent: each entry says where it is in the tree.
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
    // A new folder starts a new search: letters typed before it opened find nothing in
    // it. (An empty search also moves the cursor, so it goes first.)
    keyboardSearch(QString());
    setCurrentItem(open);
    // The open folder at the top shows as many of its subfolders as fit below it; the
    // end of the list pulls it down where they all fit, and ancestors fill the rest.
    scrollToItem(open, QAbstractItemView::PositionAtTop);
}
