#include "platform/controls/FileList.h"

#include "platform/controls/FileListModel.h"
#include "platform/fs/FileNameText.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/VolumeCall.h"

namespace {

bool isFolder(const QByteArray &path)
{
    return callVolume<bool>(path, [path](Heartbeat &) { return PosixFileSystem().isFolder(path); });
}

FolderFiles readFiles(const QByteArray &folder)
{
    return callVolume<FolderFiles>(
        folder, [folder](Heartbeat &heartbeat) { return readFolderFiles(folder, &heartbeat); });
}

} // namespace

FileList::FileList(QWidget *parent)
    : QListView(parent), m_model(new FileListModel(this)), m_folder(currentFolder())
{
    setModel(m_model);
    // Equal rows let the view lay out a million names without measuring each; laid out
    // in batches, the first rows show at once and the rest follow between keystrokes.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(4096);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    setFileName(text, m_folder, m_pattern);
}

void FileList::setFileName(const QByteArray &text, const QByteArray &baseFolder,
                           const FilePattern &basePattern)
{
    const FileNameText read(text, baseFolder, isFolder);
    const QByteArray folder = read.folder();
    const FilePattern pattern = read.pattern() ? FilePattern(*read.pattern()) : basePattern;
    // Reading first: a folder that cannot be read rejects the whole text.
    show(folder, pattern, filesOf(folder));
}

qsizetype FileList::listCount() const
{
    return m_model->count();
}

QByteArray FileList::list(qsizetype index) const
{
    return m_model->name(index);
}

NameList FileList::names() const
{
    return m_model->names();
}

void FileList::refresh()
{
    show(m_folder, m_pattern, readFiles(m_folder));
}

FolderFiles FileList::filesOf(const QByteArray &folder) const
{
    if (m_read && folder == m_folder) {
        const FolderStamp now =
            callVolume<FolderStamp>(folder, [folder](Heartbeat &) { return folderStamp(folder); });
        if (m_files.stamp.isUnchangedAt(now))
            return m_files;
    }
    return readFiles(folder);
}

void FileList::show(const QByteArray &folder, const FilePattern &pattern, const FolderFiles &files)
{
    std::vector<quint32> rows;
    rows.reserve(size_t(files.names.size()));
    for (qsizetype i = 0; i < files.names.size(); ++i) {
        const QByteArrayView name = files.names.view(i);
        if (pattern.matches(QByteArray::fromRawData(name.data(), name.size())))
            rows.push_back(quint32(i));
    }
    m_folder = folder;
    m_pattern = pattern;
    m_files = files;
    m_read = true;
    m_model->show(files.names, std::move(rows));
}
