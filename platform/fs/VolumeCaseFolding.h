#pragma once

#include "platform/fs/CaseFolding.h"

#include <QByteArray>

// How the volume holding folder folds case, should it ignore case: by the type its mount
// names, or, for a FUSE mount that names none, by the volume's boot sector where it can
// be read (its own table where the device can be read, else the default one). Unicode
// where neither says.
CaseFolding volumeCaseFolding(const QByteArray &folder);
