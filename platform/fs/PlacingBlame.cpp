/*
 * Decides which path a failed placement is blamed on and refuses what cannot be placed. The
 * system's error number alone does not say which side it concerns, so the source and the folder
 * are looked at again after the failure, and the blame rests on what stands there then.
 */
#include "platform/fs/PlacingBlame.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PathProbe.h"
#include "platform/fs/PlacementFolder.h"

#include <QCoreApplication>

#include <cerrno>

QString movingTo(const QByteArray &folder)
{
    return QCoreApplication::translate("PosixFileSystem", "cannot move to %1")
        .arg(displayName(folder));
}

QString copyingTo(const QByteArray &folder)
{
    return QCoreApplication::translate("PosixFileSystem", "cannot copy to %1")
        .arg(displayName(folder));
}

FsError refusedName(const QByteArray &target, const QString &action)
{
    return errnoError(
        EINVAL, target, PathKind::File, action,
        QCoreApplication::translate("PosixFileSystem", "the volume does not accept this name"));
}

FsError placingError(int error, const QByteArray &source, const QByteArray &folder,
                     const QByteArray &target, const QString &action)
{
    // The failure comes in as a parameter because the looks below may overwrite errno.
    struct stat status;
    if (error == EEXIST)
        return errnoError(error, target, PathKind::File, action);
    // The source is asked first, by lstat, so that a dangling link still counts as present and is
    // not reported missing.
    if (error == ENOENT && ::lstat(source.constData(), &status) != 0)
        return errnoError(error, source, PathKind::File, action);
    // With source and folder both there, only the name is left to blame, and ENOENT is told as
    // EINVAL.
    if (error == ENOENT && isFolder(folder))
        return refusedName(target, action);
    if (error == ENOENT || error == ENOTDIR)
        return errnoError(error, folder, PathKind::Folder, action);
    return errnoError(error, source, PathKind::File, action);
}

void requirePlaceable(const struct stat &status, const QByteArray &path)
{
    // The status has to come from a look that does not follow links; otherwise a link is judged by
    // what it leads to.
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode))
        throw FsError(ErrPathFileAccess, path,
                      QCoreApplication::translate("PosixFileSystem",
                                                  "not a regular file or a symbolic link"));
}

void refuseOnlyAppending(PlacementFolder &folder, const QString &action)
{
    // The path given here may be the descriptor's; PosixFileSystem::inFolder turns it back into
    // the folder's own through named.
    if (folder.onlyAppends(action))
        throw FsError::ofOperation(
            ErrPermissionDenied, folder.path(), action,
            QCoreApplication::translate("PosixFileSystem",
                                        "the folder only takes new names (append-only), and a "
                                        "temporary file put there could never be removed"),
            0);
}
