#include "platform/fs/FileListing.h"

#include "platform/fs/CaseFold.h"
#include "platform/fs/ErrnoTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// Names and their sort keys live in two flat buffers, so that a folder of
// 100,000 entries costs a handful of allocations until the result is built.
// A key is the case-folded name in UTF-8, whose byte order is code point order;
// its first sixteen bytes, packed into two integers, settle most comparisons.
class NameCollector
{
public:
    void add(const char *name, size_t length)
    {
        Entry entry;
        entry.nameOffset = m_names.size();
        entry.nameLength = length;
        entry.keyOffset = m_keys.size();
        m_names.append(name, length);
        appendKey(name, length);
        entry.keyLength = m_keys.size() - entry.keyOffset;
        unsigned char head[PrefixBytes] = {};
        std::memcpy(head, m_keys.data() + entry.keyOffset,
                    std::min(entry.keyLength, size_t(PrefixBytes)));
        entry.high = bigEndianWord(head);
        entry.low = bigEndianWord(head + 8);
        m_entries.push_back(entry);
    }

    QList<QByteArray> sorted()
    {
        std::sort(m_entries.begin(), m_entries.end(), [this](const Entry &a, const Entry &b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            // Equal heads: names hold no NUL, so both keys are at least that long.
            if (a.keyLength > PrefixBytes || b.keyLength > PrefixBytes) {
                const int byKey = tail(a).compare(tail(b));
                if (byKey != 0)
                    return byKey < 0;
            }
            return name(a) < name(b);
        });
        QList<QByteArray> result;
        result.reserve(qsizetype(m_entries.size()));
        for (const Entry &entry : m_entries)
            result.append(
                QByteArray(m_names.data() + entry.nameOffset, qsizetype(entry.nameLength)));
        return result;
    }

private:
    static constexpr size_t PrefixBytes = 16;

    struct Entry
    {
        quint64 high;
        quint64 low;
        size_t nameOffset;
        size_t keyOffset;
        size_t nameLength;
        size_t keyLength;
    };

    static quint64 bigEndianWord(const unsigned char *bytes)
    {
        quint64 word = 0;
        for (int i = 0; i < 8; ++i)
            word = (word << 8) | bytes[i];
        return word;
    }

    void appendKey(const char *name, size_t length)
    {
        const char *p = name;
        const char *end = name + length;
        while (p < end) {
            const char c = *p;
            if (static_cast<unsigned char>(c) < 0x80) {
                m_keys.push_back((c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c);
                ++p;
            } else {
                appendUtf8(m_keys, foldCase(decodeUtf8(p, end)));
            }
        }
    }

    std::string_view tail(const Entry &entry) const
    {
        return std::string_view(m_keys)
            .substr(entry.keyOffset, entry.keyLength)
            .substr(std::min(entry.keyLength, size_t(PrefixBytes)));
    }
    std::string_view name(const Entry &entry) const
    {
        return std::string_view(m_names).substr(entry.nameOffset, entry.nameLength);
    }

    std::string m_names;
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

qint64 nanoseconds(const timespec &time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FolderStamp stampOf(const struct stat &status)
{
    FolderStamp stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.modifiedNs = nanoseconds(status.st_mtim);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    constexpr qint64 coarsestStepNs = 2000000000;
    stamp.settled = nanoseconds(now) - stamp.modifiedNs > coarsestStepNs;
    return stamp;
}

void requireFileName(const QByteArray &folder)
{
    if (folder.contains('\0'))
        throw FsError(ErrPathFileAccess, folder,
                      QCoreApplication::translate("FileListing", "Bad file name"));
}

template <typename Accept>
QList<QByteArray> readFolder(const QByteArray &folder, Heartbeat *heartbeat, Accept accept,
                             FolderStamp *stamp = nullptr)
{
    requireFileName(folder);
    DIR *dir = opendir(folder.constData());
    if (!dir)
        throw errnoError(errno, folder, PathKind::Folder);
    if (stamp) {
        struct stat status;
        if (fstat(dirfd(dir), &status) != 0) {
            const int statError = errno;
            closedir(dir);
            throw errnoError(statError, folder, PathKind::Folder);
        }
        *stamp = stampOf(status);
    }

    NameCollector names;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (!entry)
            break;
        if (heartbeat)
            heartbeat->beat();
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
    return readFolder(folder, nullptr, [&pattern](DIR *dir, const dirent *entry, size_t length) {
        return pattern.matches(QByteArray::fromRawData(entry->d_name, qsizetype(length))) &&
               isOfType(dir, entry, S_IFREG);
    });
}

FolderFiles readFolderFiles(const QByteArray &folder, Heartbeat *heartbeat)
{
    FolderFiles files;
    files.names = readFolder(
        folder, heartbeat,
        [](DIR *dir, const dirent *entry, size_t) { return isOfType(dir, entry, S_IFREG); },
        &files.stamp);
    return files;
}

FolderStamp folderStamp(const QByteArray &folder)
{
    requireFileName(folder);
    struct stat status;
    if (stat(folder.constData(), &status) != 0)
        throw errnoError(errno, folder, PathKind::Folder);
    if (!S_ISDIR(status.st_mode))
        throw errnoError(ENOTDIR, folder, PathKind::Folder);
    return stampOf(status);
}

QList<QByteArray> listSubfolders(const QByteArray &folder, Heartbeat *heartbeat)
{
    return readFolder(folder, heartbeat, [](DIR *dir, const dirent *entry, size_t) {
        return entry->d_name[0] != '.' && isOfType(dir, entry, S_IFDIR);
    });
}
