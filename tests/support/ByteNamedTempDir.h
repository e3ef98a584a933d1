/*
 * Hands out a temporary folder's location as raw bytes and, on destruction, clears its whole tree
 * with the C library's file walk.
 */
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <ftw.h>
#include <stdio.h>

// A temporary folder that can also remove names that are not UTF-8, which
// QTemporaryDir cannot see.
class ByteNamedTempDir
{
public:
    ByteNamedTempDir() = default;
    explicit ByteNamedTempDir(const QString &templatePath) : m_dir(templatePath) {}
    ~ByteNamedTempDir()
    {
        if (m_dir.isValid()) {
            // FTW_DEPTH visits a folder after its contents, so remove() finds it empty; FTW_PHYS
            // keeps the walk from following links out of the tree.
            nftw(path().constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
            m_dir.setAutoRemove(false);
        }
    }
    ByteNamedTempDir(const ByteNamedTempDir &) = delete;
    ByteNamedTempDir &operator=(const ByteNamedTempDir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QByteArray path() const { return QFile::encodeName(m_dir.path()); }
    QByteArray filePath(const QByteArray &name) const { return path() + '/' + name; }

private:
    static int removeEntry(const char *path, const struct stat *, int, struct FTW *)
    {
        ::remove(path);
        // Zero keeps the walk going past an entry that could not be removed.
        return 0;
    }

    QTemporaryDir m_dir;
};
