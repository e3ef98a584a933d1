#pragma once

// What the floor programs share: the readdir listing and the letter folders. A floor
// does only the system calls a sift cannot avoid, so its time is the file system's own
// limit for the job.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

[[noreturn]] inline void floorFail(const char *what, const std::string &path)
{
    std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
}

inline int openFolder(const char *path)
{
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        floorFail("open", path);
    return fd;
}

// The regular files of a folder (and links to regular files), in readdir order. A stat
// only where readdir cannot tell the kind.
inline std::vector<std::string> listRegularFiles(int folder)
{
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir)
        floorFail("opendir", ".");
    std::vector<std::string> names;
    while (dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (entry->d_type != DT_REG) {
            if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
                continue;
            struct stat st;
            if (fstatat(folder, name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

// Bytes of the first code point of a UTF-8 name; a byte that starts no valid sequence
// stands alone.
inline int firstCharacterLength(const std::string &name)
{
    const auto lead = static_cast<unsigned char>(name[0]);
    int length = lead < 0x80   ? 1
                 : lead < 0xC2 ? 0
                 : lead < 0xE0 ? 2
                 : lead < 0xF0 ? 3
                 : lead < 0xF5 ? 4
                               : 0;
    if (length == 0 || length > static_cast<int>(name.size()))
        return 1;
    for (int i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// The open letter folders of one destination: each made with one mkdir when first
// needed. A name starting with '.' goes into the destination itself.
class LetterFolders
{
public:
    explicit LetterFolders(int destination) : m_destination(destination) {}

    int folderFor(const std::string &name)
    {
        if (name[0] == '.')
            return m_destination;
        const QByteArray first(name.data(), firstCharacterLength(name));
        auto known = m_byFirst.constFind(first);
        if (known != m_byFirst.constEnd())
            return *known;
        const QString decoded = QString::fromUtf8(first);
        const QByteArray letter =
            decoded.contains(QChar::ReplacementCharacter) ? first : decoded.toUpper().toUtf8();
        int fd = m_byLetter.value(letter, -1);
        if (fd < 0) {
            if (mkdirat(m_destination, letter.constData(), 0777) != 0 && errno != EEXIST)
                floorFail("mkdir", letter.toStdString());
            fd = openat(m_destination, letter.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                floorFail("open", letter.toStdString());
            m_byLetter.insert(letter, fd);
        }
        m_byFirst.insert(first, fd);
        return fd;
    }

private:
    int m_destination;
    QHash<QByteArray, int> m_byFirst;
    QHash<QByteArray, int> m_byLetter;
};

// Copies from into to: copy_file_range, or sendfile where the kernel will not copy
// between these two file systems. With a SIZE (the size fstat read) it stops there, so
// the end of the file costs no extra call; without one it copies until the end.
inline void copyContent(int from, int to, const std::string &name, off_t size = -1)
{
    bool useSendfile = false;
    for (off_t left = size < 0 ? off_t(1) << 30 : size; left > 0;) {
        const ssize_t copied = useSendfile ? sendfile(to, from, nullptr, left)
                                           : copy_file_range(from, nullptr, to, nullptr, left, 0);
        if (copied < 0 && !useSendfile &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            useSendfile = true;
            continue;
        }
        if (copied < 0)
            floorFail("copy", name);
        if (copied == 0)
            return;
        if (size >= 0)
            left -= copied;
    }
}
