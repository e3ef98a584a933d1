/*
 * Default behaviour for file-system services that do not override these methods, built on the pure
 * virtual calls where possible and otherwise answering "unknown" or failing.
 */
#include "platform/fs/FileSystem.h"

#include "platform/fs/FsError.h"
#include "platform/fs/MoveSession.h"

#include <QCoreApplication>

std::optional<FileId> FileSystem::moveFileIfAbsent(const QByteArray &source,
                                                   const QByteArray &folder, ListedKind)
{
    // /a/b.txt and /c/ give /c/b.txt; without a slash lastIndexOf gives -1, so the whole source is
    // the name.
    const QByteArray target = folder + source.mid(source.lastIndexOf('/') + 1);
    if (fileExists(target))
        return std::nullopt;
    // A file appearing since the test makes this throw instead of being replaced.
    return moveFile(source, folder, false);
}

std::unique_ptr<MoveSession> FileSystem::startRun(MoveBatching, CopyProgress)
{
    return std::make_unique<MoveSession>();
}

std::optional<bool> FileSystem::ignoresCase(const QByteArray &, const QByteArray &)
{
    return std::nullopt;
}

CaseFolding FileSystem::caseFolding(const QByteArray &)
{
    return CaseFolding();
}

bool FileSystem::isSameFolder(const QByteArray &a, const QByteArray &b)
{
    const std::optional<FileId> id = fileId(a);
    // Without the first test, two paths where nothing stands would compare equal as empty ids.
    return id && id == fileId(b);
}

std::optional<FileId> FileSystem::placeFileAs(const QByteArray &source, const QByteArray &folder,
                                              const QByteArray &name, bool)
{
    (void)source;
    throw FsError(
        ErrPathFileAccess, folder + name,
        QCoreApplication::translate("FileSystem", "cannot place a file under another name"));
}

FileLikeness FileSystem::compareFiles(const QByteArray &source, const QByteArray &target, bool move,
                                      bool removeSource)
{
    // The :: picks the free function; without it this method would call itself.
    return ::compareFiles(source, target, move, removeSource);
}
