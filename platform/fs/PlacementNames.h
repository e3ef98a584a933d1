#pragma once

#include <QByteArray>

#include <fcntl.h>

// A source file by its name in its folder, held open for the run, so that its path is
// not walked again for each call; by its path where the folder cannot be opened.
struct SourceName
{
    int folder = AT_FDCWD;
    const char *name = nullptr; // the end of the source path, in that path's own bytes
};

// The name a file takes in its letter folder, reached through the folder's descriptor;
// path names it for messages.
struct TargetName
{
    int folder = AT_FDCWD;
    QByteArray name;
    QByteArray path;
};
