#pragma once

#include "platform/fs/FsError.h"
#include "platform/fs/PosixFileSystem.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>

// The real service seen through a destination that ignores letter case, as a FAT
// stick does: a name finds a file or folder of any case in its folder, and placing a
// file over a case variant replaces that variant.
class CaseFoldingFileSystem : public FileSystem
{
public:
    bool folderExists(const QByteArray &path) override
    {
        return m_real.folderExists(resolved(path));
    }
    bool fileExists(const QByteArray &path) override { return m_real.fileExists(resolved(path)); }
    void createFolder(const QByteArray &path) override
    {
        if (resolved(path) != path)
            throw FsError(ErrFileAlreadyExists, path, QStringLiteral("File exists"));
        m_real.createFolder(path);
    }
    FileId moveFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        clearVariant(source, folder, replace);
        return m_real.moveFile(source, resolved(folder.chopped(1)) + '/', replace);
    }
    FileId copyFile(const QByteArray &source, const QByteArray &folder, bool replace) override
    {
        clearVariant(source, folder, replace);
        return m_real.copyFile(source, resolved(folder.chopped(1)) + '/', replace);
    }
    void deleteFile(const QByteArray &path) override { m_real.deleteFile(resolved(path)); }
    std::optional<FileId> fileId(const QByteArray &path) override
    {
        return m_real.fileId(resolved(path));
    }

private:
    // path with its last part replaced by the entry of its folder that matches it ignoring
    // case (the exact name first).
    static QByteArray resolved(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = path.left(slash + 1);
        const QByteArray name = path.mid(slash + 1);
        struct stat status;
        if (::lstat(path.constData(), &status) == 0)
            return path;
        DIR *dir = ::opendir(folder.constData());
        if (!dir)
            return path;
        QByteArray match = path;
        while (const dirent *entry = ::readdir(dir)) {
            if (QString::fromUtf8(entry->d_name)
                    .compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0) {
                match = folder + entry->d_name;
                break;
            }
        }
        ::closedir(dir);
        return match;
    }
    void clearVariant(const QByteArray &source, const QByteArray &folder, bool replace)
    {
        const QByteArray wanted =
            resolved(folder.chopped(1)) + '/' + source.mid(source.lastIndexOf('/') + 1);
        const QByteArray standing = resolved(wanted);
        if (standing == wanted || !m_real.fileExists(standing))
            return;
        if (!replace)
            throw FsError(ErrFileAlreadyExists, wanted, QStringLiteral("File exists"));
        m_real.deleteFile(standing);
    }

    PosixFileSystem m_real;
};
