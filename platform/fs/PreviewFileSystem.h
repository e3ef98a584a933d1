#pragma once

#include "platform/fs/FileSystem.h"

#include <QHash>
#include <QSet>

#include <optional>

// A run that changes nothing: every look goes to the real service, every change is only
// remembered, and later looks see the changes remembered on top of the disk (folders
// made, names placed, replaced, moved away or deleted). So each decision of the run is the
// one a real run would make on the same folders, down to names that clash ignoring case
// where the volume ignores it. What it cannot foresee is a failure that only the change
// itself would meet (a full disk, a refused write): the preview places what the real run
// would try to.
class PreviewFileSystem : public FileSystem
{
public:
    explicit PreviewFileSystem(FileSystem &real);

    bool folderExists(const QByteArray &path) override;
    bool fileExists(const QByteArray &path) override;
    void createFolder(const QByteArray &path) override;
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override;
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed = ListedKind::Unknown) override;
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override;
    void deleteFile(const QByteArray &path) override;
    std::optional<FileId> placeFileAs(const QByteArray &source, const QByteArray &folder,
                                      const QByteArray &name, bool move) override;
    FileLikeness compareFiles(const QByteArray &source, const QByteArray &target, bool move,
                              bool removeSource) override;
    std::optional<FileId> fileId(const QByteArray &path) override;
    std::optional<bool> ignoresCase(const QByteArray &folder, const QByteArray &name) override;
    CaseFolding caseFolding(const QByteArray &folder) override;
    bool isSameFolder(const QByteArray &a, const QByteArray &b) override;

private:
    // A name as the preview changed it.
    struct Entry
    {
        bool stands = false;
        // The real file that holds its bytes: the source it came from.
        QByteArray origin;
        FileId id;
        // A copy of its origin, not the origin itself under another name.
        bool copy = false;
    };

    // The folder part of path, without a trailing "/" or "/.".
    static QByteArray folderKey(const QByteArray &folder);
    // Where a name is remembered: its folder, then the name as its folder finds it (folded
    // where the folder ignores case).
    QByteArray entryKey(const QByteArray &path);
    // The entry changed for path, if any.
    const Entry *changed(const QByteArray &path);
    // The real file holding path's bytes, empty where nothing stands there.
    QByteArray originOf(const QByteArray &path);
    FileId place(const QByteArray &source, const QByteArray &folder, const QByteArray &name,
                 bool move, bool replace);
    bool isMade(const QByteArray &folder) const;
    // The deepest folder on the disk that holds folder (folder itself where it stands).
    QByteArray standingFolder(const QByteArray &folder);
    // How folder folds names, should it ignore case; empty where it keeps case.
    const std::optional<CaseFolding> &foldingOf(const QByteArray &key);
    bool standingFolderIgnoresCase(const QByteArray &folder);

    FileSystem &m_real;
    QSet<QByteArray> m_madeFolders;
    QHash<QByteArray, Entry> m_entries;
    // Folders holding entries: a look into any other goes straight to the disk.
    QSet<QByteArray> m_changedFolders;
    QHash<QByteArray, std::optional<CaseFolding>> m_foldings;
    // Ids for the copies the preview made, on no device a file can be on.
    ino_t m_lastCopy = 0;
};
