#pragma once

#include "platform/fs/FileListing.h"
#include "platform/fs/FilePattern.h"

#include <QByteArray>
#include <QListView>

class FileListModel;
class FolderWatch;

// The file list: the files of one folder that match a pattern. The folder's names are
// kept, so that a new pattern filters them again without reading the folder, which is
// read again only when it has changed. Every read is made off this thread (callVolume).
class FileList : public QListView
{
    Q_OBJECT
public:
    // Starts on the current folder without reading it: it may lie on a volume that
    // does not answer.
    explicit FileList(QWidget *parent = nullptr);

    QByteArray folder() const;
    QString pattern() const;

    // The name of the selected entry, or empty.
    QByteArray fileName() const;
    // A folder path moves the list there; a text with wildcards becomes the pattern;
    // "folder/pattern" does both. All or nothing: throws FsError and changes nothing
    // when the text is rejected.
    void setFileName(const QByteArray &text);
    // The same, with relative folders taken from baseFolder and basePattern kept where
    // the text names no pattern, instead of the list's own.
    void setFileName(const QByteArray &text, const QByteArray &baseFolder,
                     const FilePattern &basePattern);

    qsizetype listCount() const;
    QByteArray list(qsizetype index) const;
    NameList names() const;
    // Reads the folder again, changed or not.
    void refresh();
    // The folder or its volume went (folderGone): the list reads it again, and lists
    // nothing where it cannot, so that a Sift takes no file that is not there.
    void followGone();

signals:
    // The folder listed was removed or renamed away, or its volume unmounted.
    void folderGone();

private:
    struct FolderRead
    {
        FolderFiles files;
        int watch = -1; // watching the folder read, set by the read
    };
    FolderRead readFiles(const QByteArray &folder) const;
    // The files of folder: those kept while it is unchanged, else read afresh.
    FolderRead filesOf(const QByteArray &folder) const;
    void show(const QByteArray &folder, const FilePattern &pattern, const FolderFiles &files);

    FileListModel *m_model;
    FolderWatch *m_watch;
    QByteArray m_folder;
    FilePattern m_pattern;
    // m_folder's files as last read; valid when m_read.
    FolderFiles m_files;
    bool m_read = false;
};
