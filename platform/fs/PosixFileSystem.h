#pragma once

#include "platform/fs/CopyProgress.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/MoveBatch.h"
#include "platform/fs/PlacementMemory.h"
#include "platform/fs/PlacementNames.h"

#include <QString>

#include <sys/stat.h>

// The real service on POSIX calls: no clobbering, atomic replace, cross-device
// moves through a synced temporary copy, finished in batches where asked to.
class PlacementFolder;

class PosixFileSystem : public FileSystem
{
public:
    bool folderExists(const QByteArray &path) override;
    bool fileExists(const QByteArray &path) override;
    void createFolder(const QByteArray &path) override;
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override;
    std::optional<FileId> moveFileIfAbsent(const QByteArray &source, const QByteArray &folder,
                                           ListedKind listed = ListedKind::Unknown) override;
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override;
    std::optional<FileId> placeFileAs(const QByteArray &source, const QByteArray &folder,
                                      const QByteArray &name, bool move) override;
    void deleteFile(const QByteArray &path) override;
    std::optional<FileId> fileId(const QByteArray &path) override;
    std::optional<bool> ignoresCase(const QByteArray &folder, const QByteArray &name) override;
    CaseFolding caseFolding(const QByteArray &folder) override;
    bool isSameFolder(const QByteArray &a, const QByteArray &b) override;
    std::unique_ptr<MoveSession> startRun(MoveBatching batching, CopyProgress progress) override;

protected:
    // Tells the run's progress listener, for a service built on this one.
    void reportProgress(qint64 copied, qint64 total) const;

    // A letter folder was opened for the run, before anything is placed into it: from
    // here on its name may stand for anything, as another user may rename it meanwhile.
    virtual void folderOpened(const QByteArray &folder) { (void)folder; }

private:
    friend class PosixMoveSession;
    // The run's session ends: moves still pending are taken back, and what the service
    // learnt about the run's folders (whether their paths can be trusted, whether moves
    // between them cross devices) no longer holds.
    void endRun();

    // The source by its name in its folder, held open for the run where it can be.
    SourceName sourceName(const QByteArray &source);
    // The rename of source into the letter folder (key), or EXDEV without trying where a
    // rename from that device into that folder has crossed devices before.
    int renameInto(const SourceName &from, const struct stat &status, const TargetName &target,
                   bool replace, const QByteArray &key);
    // Whether inode numbers of the source's device hold from one look to the next.
    bool inodesHold(const SourceName &from, const struct stat &status);
    // name: the name the file takes in its letter folder.
    FileId moveInto(const QByteArray &source, PlacementFolder &placement, bool replace,
                    const QByteArray &name);
    std::optional<FileId> moveIntoIfAbsent(const QByteArray &source, PlacementFolder &placement,
                                           ListedKind listed);
    FileId copyInto(const QByteArray &source, PlacementFolder &placement, bool replace,
                    const QByteArray &name);

    // Runs place on the folder to place into, as this run knows it or newly looked at;
    // action() names what is done, for a message.
    template <typename Action, typename Place>
    auto inFolder(const QByteArray &folder, Action action, Place place);

    PlacementMemory m_memory;
    // After the memory, whose source folder its moves may name: it goes first.
    MoveBatch m_batch;
    CopyProgress m_progress;
};
