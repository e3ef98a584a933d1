#include "platform/controls/FileList.h"

#include "platform/controls/FileListModel.h"
#include "platform/controls/FolderWatch.h"
#include "platform/fs/FileNameText.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/FsError.h"
#include "platform/fs/PathProbe.h"
#include "platform/fs/VolumeCall.h"

namespace {

// Asked on a thread of its own, as a volume that hangs must not hang the window.
bool isFolderOnVolume(const QByteArray &path)
{
    return callVolume<bool>(path, [path](Heartbeat &) { return isFolder(path); });
}

// What filesOf gives for files kept: the watch stays.
constexpr int noNewWatch = -2;

// How many names ahead a pattern's pass asks for the bytes it will read.
constexpr qsizetype prefetchDistance = 64;

} // namespace

FileList::FolderRead FileList::readFiles(const QByteArray &folder) const
{
    return m_watch->readWatched<FolderRead>(folder,
                                            [folder](FolderRead &read, Heartbeat &heartbeat) {
                                                read.files = readFolderFiles(folder, &heartbeat);
                                            });
}

FileList::FileList(QWidget *parent)
    : QListView(parent), m_model(new FileListModel(this)), m_watch(new FolderWatch(this)),
      m_folder(currentFolder())
{
    connect(m_watch, &FolderWatch::gone, this, &FileList::folderGone);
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
    const FileNameText read(text, baseFolder, isFolderOnVolume);
    const QByteArray folder = read.folder();
    const FilePattern pattern = read.pattern() ? FilePattern(*read.pattern()) : basePattern;
    // Reading first: a folder that cannot be read rejects the whole text.
    const FolderRead files = filesOf(folder);
    show(folder, pattern, files.files);
    if (files.watch != noNewWatch)
        m_watch->show(files.watch);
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
    const FolderRead read = readFiles(m_folder);
    show(m_folder, m_pattern, read.files);
    m_watch->show(read.watch);
}

void FileList::followGone()
{
    // A volume's former mount point is a plain folder now, and lists what it holds.
    try {
        refresh();
    } catch (const FsError &) {
        // The folder stays, so that moving elsewhere remains the user's choice.
        show(m_folder, m_pattern, FolderFiles());
        m_watch->show(-1);
        m_read = false;
    }
}

FileList::FolderRead FileList::filesOf(const QByteArray &folder) const
{
    if (m_read && folder == m_folder) {
        const FolderStamp now =
            callVolume<FolderStamp>(folder, [folder](Heartbeat &) { return folderStamp(folder); });
        // The folder's watch is kept as it was.
        if (m_files.stamp.isUnchangedAt(now))
            return FolderRead{m_files, noNewWatch};
    }
    return readFiles(folder);
}

void FileList::show(const QByteArray &folder, const FilePattern &pattern, const FolderFiles &files)
{
    std::vector<quint32> rows;
    rows.reserve(size_t(files.names.size()));
    const qsizetype count = files.names.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The names lie in the order the folder was read, not in the list's: each one
        // tried is a miss of the cache. Asked for well ahead, the misses overlap.
        if (i + prefetchDistance < count) {
            const QByteArrayView later = files.names.view(i + prefetchDistance);
            __builtin_prefetch(later.data() + later.size() - 1);
        }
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
