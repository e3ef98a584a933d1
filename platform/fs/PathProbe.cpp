/*
 * Answers questions about paths by asking the system anew at each call, so an answer holds only
 * for the moment it was given. Whether two paths name one folder is settled in steps: both are
 * resolved first, then climbed together towards the root, and wherever their spellings differ the
 * folder above is asked whether it ignores case.
 */
#include "platform/fs/PathProbe.h"

#include "platform/fs/BytePath.h"
#include "platform/fs/CaseFold.h"
#include "platform/fs/ErrnoTable.h"

#include <QCoreApplication>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

using BytePath::folderOf;
using BytePath::joined;
using BytePath::nameOf;

bool isFolder(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<FileId> idAt(const QByteArray &path)
{
    struct stat status;
    if (::stat(path.constData(), &status) == 0)
        return idOf(status);
    // These three errors may still leave a link standing at the path, so lstat decides below.
    // After any other, such as EACCES, nothing can be said, and "not there" would be a wrong
    // answer.
    if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
        throw errnoError(errno, path, PathKind::File,
                         QCoreApplication::translate("PosixFileSystem", "cannot look at file"));
    // A dangling or looping link is still a file of that name.
    if (::lstat(path.constData(), &status) == 0)
        return idOf(status);
    if (errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    throw errnoError(errno, path, PathKind::File,
                     QCoreApplication::translate("PosixFileSystem", "cannot look at file"));
}

std::optional<bool> namesIgnoreCase(const QByteArray &folder, const QByteArray &name)
{
    const QByteArray other = otherCase(name);
    struct stat status;
    if (other == name || ::lstat(joined(folder, name).constData(), &status) != 0)
        return std::nullopt;
    if (::lstat(joined(folder, other).constData(), &status) != 0)
        return false;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    int listed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView entryName(entry->d_name);
        if (entryName == name || entryName == other)
            ++listed;
    }
    ::closedir(dir);
    // A folder that lists both "a" and "A" counts 2: they are two files and case matters. One
    // entry that answers to both spellings counts 1.
    return listed < 2;
}

namespace {

// Two resolved folder paths of one folder: the same inode, or, part by part, names
// equal ignoring case in folders that ignore it (whose inode numbers differ by spelling).
bool sameResolvedFolder(const QByteArray &a, const QByteArray &b)
{
    struct stat statusA;
    struct stat statusB;
    if (::stat(a.constData(), &statusA) != 0 || ::stat(b.constData(), &statusB) != 0 ||
        !S_ISDIR(statusA.st_mode) || !S_ISDIR(statusB.st_mode))
        return false;
    if (idOf(statusA) == idOf(statusB))
        return true;
    // The root has no folder above it, so the climb ends here at the latest.
    if (a == "/" || b == "/")
        return false;
    const QByteArray nameA = nameOf(a);
    const QByteArray nameB = nameOf(b);
    if (caseFolded(nameA) != caseFolded(nameB))
        return false;
    // An empty answer differs from true as well, so a question left open makes the folders
    // different.
    if (nameA != nameB && namesIgnoreCase(folderOf(a), nameA) != true)
        return false;
    // "/mnt/A/x" and "/mnt/a/x" with unequal inodes pass on equal names, then "/mnt/A" and
    // "/mnt/a" pass if "/mnt" ignores case, and "/mnt" then matches itself by inode.
    return sameResolvedFolder(folderOf(a), folderOf(b));
}

QByteArray resolvedPath(const QByteArray &path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.constData(), buffer) ? QByteArray(buffer) : QByteArray();
}

} // namespace

bool sameFolder(const QByteArray &a, const QByteArray &b)
{
    const QByteArray resolvedA = resolvedPath(a);
    const QByteArray resolvedB = resolvedPath(b);
    // A path that cannot be resolved comes back empty and is the same folder as none, not even
    // itself.
    return !resolvedA.isEmpty() && !resolvedB.isEmpty() && sameResolvedFolder(resolvedA, resolvedB);
}
