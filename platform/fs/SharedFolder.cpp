/*
 * Judges from mode bits and owner alone, on stat results the caller took: a folder of mode 1777
 * counts as shared, one of 0777 does not.
 */
#include "platform/fs/SharedFolder.h"

#include <QCoreApplication>

#include <unistd.h>

bool isSharedFolder(const struct stat &folder)
{
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

bool mayFollowLink(const struct stat &link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

QString linkNotFollowed()
{
    return QCoreApplication::translate(
        "SharedFolder", "a link in a shared folder that belongs to another user is not followed");
}
