#pragma once

#include <QByteArray>

// The few calls undo makes beside those of the file-system service, on byte paths.

// Removes the folder at path if it is empty (rmdir never removes anything else).
// 0 or the errno.
int removeEmptyFolder(const QByteArray &path);
// Whether the regular files at a (a link there followed: a copy holds its file's bytes)
// and b hold the same bytes; false where either cannot be read, is no regular file, or
// they are one file.
bool sameFileBytes(const QByteArray &a, const QByteArray &b);
