#pragma once

#include <QtGlobal>

#include <functional>

// Who hears how far the copy of a file's bytes has come: copied of total bytes of the
// file now being copied, after every step. Empty: nobody hears.
using CopyProgress = std::function<void(qint64 copied, qint64 total)>;
