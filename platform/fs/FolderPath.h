#pragma once

#include <QByteArray>

// The absolute, tidied form of a folder path: a relative path is taken from base,
// empty and "." components are dropped and ".." steps up; only "/" ends with '/'.
QByteArray absoluteFolderPath(const QByteArray &path, const QByteArray &base);

// The process's current folder, or "/" when it cannot be found.
QByteArray currentFolder();
