#pragma once

#include <QListWidget>

class FolderWatch;
class FsError;

// The folder list: the open folder's ancestors from "/" down, then its subfolders.
// Folders are read off this thread (callVolume), so that a volume that does not answer
// holds up the window for about a second at most.
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    // Item data: the full path of the entry's folder (bytes) and its indent level.
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int LevelRole = Qt::UserRole + 1;

    // Starts on the current folder, showing its ancestors without reading it: it may
    // lie on a volume that does not answer.
    explicit FolderList(QWidget *parent = nullptr);

    QByteArray path() const;
    // Opens path (a volume's mount point opens that volume; "\\" and a drive text such
    // as "C:" open "/"; a relative path is taken from the open folder). Throws FsError
    // when the folder cannot be opened; the list then stays as it was.
    void setPath(const QByteArray &path);
    void refresh();
    // The open folder or its volume went (folderGone): the list reads it again, and shows
    // it without subfolders where it cannot.
    void followGone();

signals:
    // Emitted synchronously, before setPath returns, whenever the path changes.
    void pathChanged();
    // The user asked to open a folder that cannot be opened; the list is back on the
    // open folder, read again.
    void openRefused(const FsError &error);
    // The open folder was removed or renamed away, or its volume unmounted.
    void folderGone();

private:
    struct FolderRead
    {
        QList<QByteArray> subfolders;
        int watch = -1; // watching the folder read, set by the read
    };
    FolderRead readSubfolders(const QByteArray &folder) const;
    QByteArray resolve(const QByteArray &path) const;
    void openItem(QListWidgetItem *item);
    // The row of the open folder's entry.
    int openRow() const;
    void showFolder(const QByteArray &path, const QList<QByteArray> &subfolders);
    void openFolder(const QByteArray &path, const FolderRead &read);

    FolderWatch *m_watch;

    QByteArray m_path;
    // Whether m_path's subfolders have been read.
    bool m_read = false;
};
