#pragma once

#include <QtGlobal>

#include <functional>

// Who is called back with how far the copy of a file's bytes has come: copied of total bytes of the
// file now being copied, after every step. Empty: nobody is called.
using CopyProgress = std::function<void(qint64 copied, qint64 total)>;
