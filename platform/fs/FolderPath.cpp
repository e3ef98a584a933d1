/*
 * Works on the path as text alone and asks no file system, so ".." drops the component before it
 * even where that one is a symbolic link.
 */
#include "platform/fs/FolderPath.h"

#include <QList>

#include <cstdlib>

#include <unistd.h>

QByteArray absoluteFolderPath(const QByteArray &path, const QByteArray &base)
{
    const QByteArray whole = path.startsWith('/') ? path : base + '/' + path;
    QList<QByteArray> components;
    for (const QByteArray &component : whole.split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        if (component == "..") {
            // At the root ".." has nothing to remove and is ignored: "/a/../../b" becomes "/b".
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component);
    }
    QByteArray result;
    for (const QByteArray &component : std::as_const(components))
        result += '/' + component;
    return result.isEmpty() ? QByteArray("/") : result;
}

QByteArray currentFolder()
{
    // Any length; a folder outside the process's root shows as "(unreachable)/...".
    char *const cwd = ::getcwd(nullptr, 0);
    // The bytes are copied here, so cwd can be freed next; free accepts the null of a failed
    // getcwd.
    const QByteArray folder = cwd && cwd[0] == '/' ? QByteArray(cwd) : QByteArray("/");
    std::free(cwd);
    return folder;
}
