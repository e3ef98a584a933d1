#pragma once

#include <QListWidget>

// The folder list: the open folder's ancestors from "/" down, then its subfolders.
class FolderList : public QListWidget
{
    Q_OBJECT
public:
    // Item data: the full path of the entry's folder (bytes) and its indent level.
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int LevelRole = Qt::UserRole + 1;

    explicit FolderList(QWidget *parent = nullptr);

    QByteArray path() const;
    // Opens path (a volume's mount point opens that volume; "\\" and a drive text such
    // as "C:" open "/"; a relative path is taken from the open folder). Throws FsError
    // when the folder cannot be opened; the list then stays as it was.
    void setPath(const QByteArray &path);
    void refresh();

signals:
    // Emitted synchronously, before setPath returns, whenever the path changes.
    void pathChanged();

private:
    QByteArray resolve(const QByteArray &path) const;
    void openItem(QListWidgetItem *item);
    void showFolder(const QByteArray &path, const QList<QByteArray> &subfolders);
    void openFolder(const QByteArray &path, const QList<QByteArray> &subfolders);

    QByteArray m_path;
};
