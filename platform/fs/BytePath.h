#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The algebra of native byte paths, in one place: no call to the file system, no
// tidying of "." or "..", only where the slashes go.
namespace BytePath {

// The folder ending in '/', as a folder is given to the placing calls.
inline QByteArray withSlash(const QByteArray &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

// name inside folder, with one '/' between them whether folder ends in one or not.
inline QByteArray joined(QByteArrayView folder, QByteArrayView name)
{
    QByteArray path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (!folder.endsWith('/'))
        path.append('/');
    return path.append(name);
}

// What follows the last '/', or the whole path where it has none.
inline QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The folder before the last '/', without it: "/" for a name at the top, "." for a path
// without any '/'.
inline QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace BytePath
