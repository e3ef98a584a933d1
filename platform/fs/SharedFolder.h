#pragma once

#include <QString>

#include <sys/stat.h>

// A shared sticky, world-writable folder (such as /tmp) lets anyone put a link or a folder
// of their own under any free name and swap it between a look and its use. There a link
// is followed only if it belongs to the runner or to root, the rule the kernel applies to
// protected links; these are the rule's parts, for sources and letter folders alike.

bool isSharedFolder(const struct stat &folder);
bool mayFollowLink(const struct stat &link);
// The detail given where a link is not followed.
QString linkNotFollowed();
