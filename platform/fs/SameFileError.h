#pragma once

#include "platform/fs/FsError.h"

#include <QCoreApplication>

// A placement found that its source and the file at its target are one file (two names
// of it) only once it was tried: nothing was placed, and the file is left as it was.
class SameFileError : public FsError
{
public:
    explicit SameFileError(const QByteArray &target)
        : FsError(
              ErrFileAlreadyExists, target,
              QCoreApplication::translate("PosixFileSystem", "cannot replace a file with itself"))
    {
    }
};
