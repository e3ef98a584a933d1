#pragma once

#include <QByteArray>
#include <QString>

// The whole content of a regular file. Anything else (a folder, a pipe that would
// block, a device) is refused rather than read. Throws FsError.
QByteArray readRegularFile(const QByteArray &path);

// All that is left to read of fd, the file at path. Throws FsError naming action.
QByteArray readToEnd(int fd, const QByteArray &path, const QString &action);

// Whether two open files hold the same bytes, read from their start to their end; their
// offsets stay where they were. A file that cannot be read counts as different.
bool sameContent(int a, int b);
