#pragma once

#include "platform/fs/FsError.h"

// Whether the path of a failed call names a file or a folder: ENOENT means
// "File not found" for the one and "Path not found" for the other.
enum class PathKind
{
    File,
    Folder
};

// The one table from errno to our error numbers.
int errorNumberForErrno(int errnoValue, PathKind kind);

// An FsError for errno, its reason being strerror's text, after what was being done
// and what went wrong beyond it when given ("cannot create folder: Not a directory").
FsError errnoError(int errnoValue, const QByteArray &path, PathKind kind,
                   const QString &action = QString(), const QString &detail = QString());
