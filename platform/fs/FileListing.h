#pragma once

#include "platform/fs/FilePattern.h"

#include <QByteArray>
#include <QList>

// The regular files of folder (and links to regular files), hidden ones included,
// whose names match pattern, sorted ignoring case with ties broken by bytes.
// Throws FsError when the folder cannot be read.
QList<QByteArray> listFolderFiles(const QByteArray &folder, const FilePattern &pattern);

// The subfolders of folder (and links to folders) whose names do not begin with '.',
// in the same order. Throws FsError when the folder cannot be read.
QList<QByteArray> listSubfolders(const QByteArray &folder);
