#include "platform/fs/ErrnoTable.h"

#include <cerrno>
#include <cstring>

int errorNumberForErrno(int errnoValue, PathKind kind)
{
    switch (errnoValue) {
    case ENOENT:
        return kind == PathKind::File ? ErrFileNotFound : ErrPathNotFound;
    case ENOTDIR:
        return ErrPathNotFound;
    case EEXIST:
        return ErrFileAlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
        return ErrPermissionDenied;
    case EIO:
        return ErrDeviceIoError;
    // What a volume that went away (unplugged medium, lost network or FUSE mount) answers.
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case ECONNABORTED: // a FUSE call still waiting when its daemon ended
        return ErrDeviceUnavailable;
    default:
        return ErrPathFileAccess;
    }
}

FsError errnoError(int errnoValue, const QByteArray &path, PathKind kind, const QString &action,
                   const QString &detail)
{
    return FsError::ofOperation(errorNumberForErrno(errnoValue, kind), path, action, detail,
                                errnoValue);
}
