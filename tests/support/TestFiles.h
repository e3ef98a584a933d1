#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <ctime>
#include <functional>

// What the tests lay out and read back on real folders. Paths are bytes, as the
// file-system service takes them; a step that fails fails the running test.

// Writes a regular file of that content and mode with that modification time,
// replacing any file of that name.
void writeFile(const QByteArray &path, const QByteArray &content, mode_t mode = 0644,
               time_t modified = 1'000'000'000);
void writeFile(const QByteArray &path, const QByteArray &content, mode_t mode, timespec modified);
void writeFile(const QString &path, const QByteArray &content);
// A file with the folders it goes in, "x" unless the case needs other bytes.
void placeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("x"));
// An empty file where nothing exists yet.
void makeFile(const QByteArray &path);
// One folder, mode 0755, where nothing exists yet.
void makeFolder(const QByteArray &path);
// A file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QByteArray &path);
QByteArray readFile(const QString &path);

// The number of the FsError the call throws, 0 when it succeeds.
int failureNumber(const std::function<void()> &call);
