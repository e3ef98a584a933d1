#include "platform/fs/FileListing.h"

#include "platform/fs/ErrnoTable.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Names and their sort keys live in two flat buffers, so that a folder of
// 100,000 entries costs a handful of allocations until the result is built.
// A key is the case-folded decoded name in UTF-8, whose byte order is code point
// order; its first eight bytes, packed into an integer, settle most comparisons.
class NameCollector
{
public:
    void add(const char *name, size_t length)
    {
        Entry entry;
        entry.nameOffset = m_names.size();
        entry.nameLength = length;
        entry.keyOffset = m_keys.size();
        m_names.append(name, qsizetype(length));
        appendKey(name, length);
        entry.keyLength = size_t(m_keys.size()) - entry.keyOffset;
        entry.prefix = 0;
        for (size_t i = 0; i < 8; ++i) {
            const unsigned char c =
                i < entry.keyLength ? static_cast<unsigned char>(m_keys[entry.keyOffset + i]) : 0;
            entry.prefix = (entry.prefix << 8) | c;
        }
        m_entries.push_back(entry);
    }

    QList<QByteArray> sorted()
    {
        std::sort(m_entries.begin(), m_entries.end(), [this](const Entry &a, const Entry &b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            const int byKey = key(a).compare(key(b));
            if (byKey != 0)
                return byKey < 0;
            return name(a) < name(b);
        });
        QList<QByteArray> result;
        result.reserve(qsizetype(m_entries.size()));
        for (const Entry &entry : m_entries)
            result.append(
                QByteArray(m_names.constData() + entry.nameOffset, qsizetype(entry.nameLength)));
        return result;
    }

private:
    struct Entry
    {
        quint64 prefix;
        qsizetype nameOffset;
        size_t nameLength;
        size_t keyOffset;
        size_t keyLength;
    };

    // ASCII names fold without decoding.
    void appendKey(const char *name, size_t length)
    {
        bool ascii = true;
        for (size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(name[i]) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            for (size_t i = 0; i < length; ++i) {
                const char c = name[i];
                m_keys.push_back((c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c);
            }
            return;
        }
        m_keys.append(QString::fromUtf8(name, qsizetype(length)).toCaseFolded().toStdString());
    }

    std::string_view key(const Entry &entry) const
    {
        return std::string_view(m_keys.data() + entry.keyOffset, entry.keyLength);
    }
    std::string_view name(const Entry &entry) const
    {
        return std::string_view(m_names.constData() + entry.nameOffset, entry.nameLength);
    }

    QByteArray m_names;
    std::string m_keys;
    std::vector<Entry> m_entries;
};

bool isOfType(DIR *dir, const dirent *entry, mode_t wanted)
{
    const unsigned char type = entry->d_type;
    if (type != DT_UNKNOWN && type != DT_LNK)
        return (wanted == S_IFREG && type == DT_REG) || (wanted == S_IFDIR && type == DT_DIR);
    // Links count as what they point to; a dangling link is neither.
    struct stat status;
    if (fstatat(dirfd(dir), entry->d_name, &status, 0) != 0)
        return false;
    return (status.st_mode & S_IFMT) == wanted;
}

template <typename Accept> QList<QByteArray> readFolder(const QByteArray &folder, Accept accept)
{
    if (folder.contains('\0'))
        throw FsError(ErrPathFileAccess, folder, QStringLiteral("Bad file name"));
    DIR *dir = opendir(folder.constData());
    if (!dir)
        throw errnoError(errno, folder, PathKind::Folder);

    NameCollector names;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const size_t length = std::strlen(name);
        if (accept(dir, entry, length))
            names.add(name, length);
    }
    const int readError = errno;
    closedir(dir);
    if (readError != 0)
        throw errnoError(readError, folder, PathKind::Folder);
    return names.sorted();
}

} // namespace

QList<QByteArray> listFolderFiles(const QByteArray &folder, const FilePattern &pattern)
{
    return readFolder(folder, [&pattern](DIR *dir, const dirent *entry, size_t length) {
        return pattern.matches(QByteArray::fromRawData(entry->d_name, qsizetype(length))) &&
               isOfType(dir, entry, S_IFREG);
    });
}

QList<QByteArray> listSubfolders(const QByteArray &folder)
{
    return readFolder(folder, [](DIR *dir, const dirent *entry, size_t) {
        return entry->d_name[0] != '.' && isOfType(dir, entry, S_IFDIR);
    });
}
