#include "platform/fs/FolderPath.h"

#include <QList>

#include <climits>

#include <unistd.h>

QByteArray absoluteFolderPath(const QByteArray &path, const QByteArray &base)
{
    const QByteArray whole = path.startsWith('/') ? path : base + '/' + path;
    QList<QByteArray> components;
    for (const QByteArray &component : whole.split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        if (component == "..") {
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
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) && buffer[0] == '/')
        return QByteArray(buffer);
    return QByteArray("/");
}
