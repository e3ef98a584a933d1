#pragma once

#include "platform/fs/CaseFolding.h"
#include "platform/fs/CopyProgress.h"
#include "platform/fs/FileId.h"
#include "platform/fs/FileLikeness.h"
#include "platform/fs/NameList.h"

#include <QByteArray>

#include <memory>
#include <optional>

class MoveSession;

// Whether a run lets moves across devices be left pending, to finish them in batches.
enum class MoveBatching
{
    Off,
    On,
};

// The file-system service of a sift run. Paths are native byte strings; every
// failure throws FsError with its number.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // True when a folder (or a link to one) of that path exists.
    virtual bool folderExists(const QByteArray &path) = 0;
    // True when anything but a folder stands at that path, dangling links included.
    virtual bool fileExists(const QByteArray &path) = 0;
    // Creates that one folder; its parent exists.
    virtual void createFolder(const QByteArray &path) = 0;
    // Moves source into folder (which ends in '/') under its own name and returns the
    // id of the placed file. With replace, a file of that name is replaced in one step;
    // without, nothing that stands there is ever touched (the move fails instead).
    // Replacing, a file found to be the source itself only once it was tried (where
    // inode numbers do not hold) throws SameFileError: nothing was placed. So does copyFile.
    virtual FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) = 0;
    // Moves as moveFile without replace, except that a file standing at the target is no
    // failure: then nothing is touched and the result is empty. A folder standing there
    // still fails. Given that the source was listed as a regular file, a service may move
    // it without looking at it first; the id it returns may then be empty.
    virtual std::optional<FileId> moveFileIfAbsent(const QByteArray &source,
                                                   const QByteArray &folder,
                                                   ListedKind listed = ListedKind::Unknown);
    // As moveFile, but the source stays; a link's target content is copied.
    virtual FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) = 0;
    virtual void deleteFile(const QByteArray &path) = 0;
    // Moves (with move) or copies source into folder under name instead of its own name,
    // never replacing anything, not even a file that takes that name meanwhile: then
    // nothing is touched and the result is empty. The default cannot place under another
    // name and fails.
    virtual std::optional<FileId> placeFileAs(const QByteArray &source, const QByteArray &folder,
                                              const QByteArray &name, bool move);
    // How the file at source stands to the one at target, its bytes compared; with
    // removeSource an identical source is deleted too (compareFiles says how).
    virtual FileLikeness compareFiles(const QByteArray &source, const QByteArray &target, bool move,
                                      bool removeSource);
    // The file a path names, following links (the link itself when dangling);
    // nullopt when nothing stands there.
    virtual std::optional<FileId> fileId(const QByteArray &path) = 0;
    // Whether folder, where name stands, finds it under another letter case too (as FAT
    // and exFAT do). Empty when name has no case to tell by or does not stand there.
    virtual std::optional<bool> ignoresCase(const QByteArray &folder, const QByteArray &name);
    // Which names folder finds as one, should it ignore case (Unicode's folding, the
    // default, where the volume is not known).
    virtual CaseFolding caseFolding(const QByteArray &folder);
    // Whether two folder paths name one folder, also on a volume that ignores case and
    // gives each spelling of a name its own inode number.
    virtual bool isSameFolder(const QByteArray &a, const QByteArray &b);
    // A run begins; it lasts as long as the session returned, which ends before the
    // service does. With batching, moves across devices may be left pending in the
    // session; progress hears how far each copy of the run has come. The default session
    // leaves nothing pending and tells no progress.
    virtual std::unique_ptr<MoveSession> startRun(MoveBatching batching, CopyProgress progress);
};
