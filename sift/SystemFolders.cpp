/*
 * Tells whether a run must keep out of a folder, judging the place the path really leads to, so
 * that a link into a system folder is refused too. refusal() therefore resolves the path before
 * asking contains(), which looks at its first component; an empty answer lets the run go on.
 */
#include "sift/SystemFolders.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/FolderPath.h"
#include "platform/fs/VisibleName.h"

#include <QCoreApplication>

#include <cstdlib>
#include <unistd.h>

bool SystemFolders::contains(QByteArrayView path)
{
    if (path == "/")
        return true;
    if (!path.startsWith('/'))
        return false;
    // Their own temporary folders and the mounted media are the users'.
    if (BytePath::isAtOrUnder(path, "/var/tmp") || BytePath::isAtOrUnder(path, "/run/media"))
        return false;
    const qsizetype end = path.indexOf('/', 1);
    // For "/usr/bin" end is 4 and the slice is "usr"; for "/usr" end is -1 and the size, 4, gives
    // the same.
    const QByteArrayView first = path.sliced(1, (end < 0 ? path.size() : end) - 1);
    for (const char *system :
         {"bin", "boot", "etc", "sbin", "usr", "var", "dev", "proc", "sys", "run"}) {
        if (first == system)
            return true;
    }
    return first.startsWith("lib");
}

QByteArray SystemFolders::resolved(const QByteArray &path)
{
    QByteArray absolute = path.startsWith('/') ? path : currentFolder() + '/' + path;
    // realpath fails when any component is missing; the code below then resolves the parent, one
    // component shorter each time, down to "/" at the latest.
    if (char *const real = ::realpath(absolute.constData(), nullptr)) {
        const QByteArray found(real);
        std::free(real);
        return found;
    }
    while (absolute.size() > 1 && absolute.endsWith('/'))
        absolute.chop(1);
    const qsizetype slash = absolute.lastIndexOf('/');
    if (slash < 0 || absolute == "/")
        return QByteArrayLiteral("/");
    const QByteArray name = absolute.mid(slash + 1);
    QByteArray base = resolved(slash == 0 ? QByteArrayLiteral("/") : absolute.left(slash));
    if (name.isEmpty() || name == ".")
        return base;
    if (name == "..") {
        // The parent is taken after links are followed: "/usr/lib" becomes "/usr", and the minimum
        // of 1 keeps the slash of "/usr" or "/".
        base.truncate(qMax<qsizetype>(1, base.lastIndexOf('/')));
        return base;
    }
    return (base == "/" ? QByteArray() : base) + '/' + name;
}

QString SystemFolders::refusal(const QByteArray &folder)
{
    const QByteArray real = resolved(folder);
    if (!contains(real))
        return QString();
    // Moving the files of such a folder could leave the system unable to start.
    QByteArray given = folder;
    // Without this "/usr/" would differ from "/usr" and be reported as a link to it.
    while (given.size() > 1 && given.endsWith('/'))
        given.chop(1);
    if (real == given)
        return QCoreApplication::translate(
                   "SystemFolders", "%1 is a folder of the operating system, whose files must "
                                    "stay where they are: nothing is sifted there.")
            .arg(visibleName(folder));
    return QCoreApplication::translate(
               "SystemFolders", "%1 is %2, a folder of the operating system, whose files must "
                                "stay where they are: nothing is sifted there.")
        .arg(visibleName(folder), visibleName(real));
}
