#pragma once

#include <QByteArray>

// The whole content of a regular file. Anything else (a folder, a pipe that would
// block, a device) is refused rather than read. Throws FsError.
QByteArray readRegularFile(const QByteArray &path);

// Replaces the content of path in one step: a synced temporary file beside it is renamed
// over it, so an interruption never leaves half a file. The file keeps its permissions.
// Throws FsError.
void replaceFileContent(const QByteArray &path, const QByteArray &content);
