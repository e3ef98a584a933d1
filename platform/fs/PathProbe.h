#pragma once

#include "platform/fs/FileId.h"

#include <QByteArray>

#include <optional>

// Questions about what stands at a path, asked of the system directly.

// Whether a folder (or a link to one) stands at path; a path that cannot be looked at
// (no search right, a name too long, a link loop) is no folder.
bool isFolder(const QByteArray &path);
// The file a path names, following links (the link itself when dangling); nullopt when
// nothing stands there. Throws FsError where the path cannot be looked at.
std::optional<FileId> idAt(const QByteArray &path);
// Whether folder, where name stands, finds it under another case: both spellings
// answer, yet the folder does not list both. Empty when name has no other case or does
// not stand there.
std::optional<bool> namesIgnoreCase(const QByteArray &folder, const QByteArray &name);
// Whether two folder paths name one folder, also on a volume that ignores case and
// gives each spelling of a name its own inode number.
bool sameFolder(const QByteArray &a, const QByteArray &b);
