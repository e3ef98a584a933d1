#pragma once

#include <QByteArray>

// The whole content of a regular file. Anything else (a folder, a pipe that would
// block, a device) is refused rather than read. Throws FsError.
QByteArray readRegularFile(const QByteArray &path);
