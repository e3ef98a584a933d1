#include "platform/controls/FileList.h"

#include "platform/controls/FileListModel.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FileNameText.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/PosixFileSystem.h"

FileList::FileList(QWidget *parent)
    : QListView(parent), m_model(new FileListModel(this)), m_folder(currentFolder())
{
    setModel(m_model);
    // Equal rows let the view lay out 100,000 names without measuring each.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    try {
        m_model->setNames(listFolderFiles(m_folder, m_pattern));
    } catch (const FsError &) {
        // A current folder we may not read lists nothing until the list is moved.
    }
}

QByteArray FileList::folder() const
{
    return m_folder;
}

QString FileList::pattern() const
{
    return m_pattern.text();
}

QByteArray FileList::fileName() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return QByteArray();
    return list(selected.first().row());
}

void FileList::setFileName(const QByteArray &text)
{
    PosixFileSystem fileSystem;
    const FileNameText read(text, m_folder,
                            [&](const QByteArray &path) { return fileSystem.isFolder(path); });
    const QByteArray folder = read.folder();
    const FilePattern pattern = read.pattern() ? FilePattern(*read.pattern()) : m_pattern;

    // Listing first: a folder that cannot be read rejects the whole text.
    const QList<QByteArray> names = listFolderFiles(folder, pattern);
    m_folder = folder;
    m_pattern = pattern;
    m_model->setNames(names);
}

qsizetype FileList::listCount() const
{
    return m_model->names().size();
}

QByteArray FileList::list(qsizetype index) const
{
    return m_model->names().value(index);
}

QList<QByteArray> FileList::names() const
{
    return m_model->names();
}

void FileList::refresh()
{
    m_model->setNames(listFolderFiles(m_folder, m_pattern));
}
