#pragma once

#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

#include <sys/types.h>

// A file written anew with what it held kept in front, byte for byte. The new version
// is written beside the file under a temporary name and put in its place in one step
// by commit(); until then, and whenever a step fails, the file stays as it was. A
// symbolic link is followed to the file it leads to: that file is replaced, the link
// stays. Every step throws FsError.
class FileRewrite
{
public:
    // Opens what the file holds now, if it exists; anything but a regular file is
    // refused.
    explicit FileRewrite(const QByteArray &path);

    // Makes the temporary file that becomes the new version.
    void begin();
    // Hands the earlier content to take piece by piece, and after begin() copies it
    // into the new version as well.
    void copyEarlier(const std::function<void(QByteArrayView)> &take);
    void write(QByteArrayView bytes);
    // Syncs the new version and renames it over the file.
    void commit();

    // The file that is replaced: the path given, its links followed.
    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
    UniqueFd m_earlier;
    mode_t m_mode = 0;
    UniqueFd m_new;
    TemporaryName m_temporary;
};

// path with every symbolic link at its end followed, as open() would; the file it
// leads to need not exist. Throws FsError (a loop gives ELOOP's).
QByteArray followLinks(const QByteArray &path);
