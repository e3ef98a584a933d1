#include "platform/fs/FileListing.h"

#include "platform/fs/CaseFold.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/TemporaryName.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// The listed names are sorted as an array of their indexes, which becomes the list's
// order, four bytes a name (entries holding a part of each key beside its index would
// cost four times that, and the order built from them more). A key is the case-folded
// name in UTF-8, whose byte order is code point order. The indexes are sorted by four
// bytes of the key at a time, taken for every name in the order the names lie in the
// block (so read without a cache miss a name), and each run that ties is sorted on by
// the next four; a run whose keys run out, that is still tied after 32 bytes, or that
// is short, is sorted by the names themselves.
class NameSorter
{
public:
    explicit NameSorter(NameList &names) : m_names(names) {}

    void sort()
    {
        const qsizetype count = m_names.size();
        QList<quint32> order(count);
        for (qsizetype i = 0; i < count; ++i)
            order[i] = quint32(i);
        m_heads.resize(size_t(count));
        // Where a run of names not yet told apart begins, and one past the last.
        m_starts.assign(size_t(count) + 1, false);
        m_starts[0] = true;
        m_starts[size_t(count)] = true;
        bool tied = count > 1;
        for (size_t depth = 0; tied; ++depth) {
            tied = false;
            for (qsizetype i = 0; i < count; ++i)
                m_heads[size_t(i)] = headOf(quint32(i), depth * HeadBytes);
            for (qsizetype first = 0; first < count;) {
                qsizetype last = first + 1;
                while (!m_starts[size_t(last)])
                    ++last;
                if (last - first > 1)
                    tied |= sortRun(order.data(), first, last, depth);
                first = last;
            }
        }
        m_heads = {};
        m_starts = {};
        m_names.arrange(std::move(order));
    }

private:
    static constexpr size_t HeadBytes = 4;
    static constexpr size_t DeepestHead = 8;
    static constexpr qsizetype ShortRun = 16;

    // Sorts order[first, last), whose keys agree up to depth heads, by the heads now
    // taken; whether runs are left that the next heads must tell apart.
    bool sortRun(quint32 *order, qsizetype first, qsizetype last, size_t depth)
    {
        if (last - first <= ShortRun || depth == DeepestHead) {
            sortByNames(order, first, last);
            return false;
        }
        std::sort(order + first, order + last,
                  [this](quint32 a, quint32 b) { return m_heads[a] < m_heads[b]; });
        bool tied = false;
        for (qsizetype run = first; run < last;) {
            const quint32 head = m_heads[order[run]];
            qsizetype end = run + 1;
            while (end < last && m_heads[order[end]] == head)
                ++end;
            m_starts[size_t(run)] = true;
            // A key never holds a zero byte, so one in the head is where the key ended.
            if (end - run > 1 && (head & 0xff) == 0)
                sortByNames(order, run, end);
            else if (end - run > 1)
                tied = true;
            run = end;
        }
        return tied;
    }

    void sortByNames(quint32 *order, qsizetype first, qsizetype last)
    {
        std::sort(order + first, order + last, [this](quint32 a, quint32 b) {
            return less(m_names.stored(a), m_names.stored(b));
        });
        for (qsizetype i = first; i < last; ++i)
            m_starts[size_t(i)] = true;
    }

    static char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

    static void appendKey(std::string &key, const char *p, const char *end, size_t enough)
    {
        while (p < end && key.size() < enough) {
            const char c = *p;
            if (static_cast<unsigned char>(c) < 0x80) {
                key.push_back(lowerAscii(c));
                ++p;
            } else {
                appendUtf8(key, foldCase(decodeUtf8(p, end)));
            }
        }
    }

    // The key's bytes from offset on, four of them as one number in their order,
    // zeros after the key's end.
    quint32 headOf(quint32 index, size_t offset)
    {
        const QByteArrayView name = m_names.stored(index);
        const size_t wanted = offset + HeadBytes;
        const size_t size = size_t(name.size());
        const char *text = name.data();
        size_t ascii = 0;
        while (ascii < std::min(size, wanted) && static_cast<unsigned char>(text[ascii]) < 0x80)
            ++ascii;
        quint32 head = 0;
        if (ascii == std::min(size, wanted)) {
            // ASCII as far as needed: the key's bytes are the name's, lowered.
            for (size_t i = offset; i < wanted; ++i)
                head =
                    (head << 8) | (i < size ? static_cast<unsigned char>(lowerAscii(text[i])) : 0u);
            return head;
        }
        m_key.clear();
        appendKey(m_key, text, text + size, wanted);
        for (size_t i = offset; i < wanted; ++i)
            head = (head << 8) | (i < m_key.size() ? static_cast<unsigned char>(m_key[i]) : 0u);
        return head;
    }

    // Key order, ties broken by bytes. ASCII folds on its own; from the first byte
    // that is not, both rests are folded whole (a fold may give ASCII, as the Kelvin
    // sign gives 'k').
    bool less(QByteArrayView a, QByteArrayView b)
    {
        const qsizetype common = std::min(a.size(), b.size());
        qsizetype p = 0;
        for (; p < common; ++p) {
            const char ca = a[p];
            const char cb = b[p];
            if (static_cast<unsigned char>(ca) >= 0x80 || static_cast<unsigned char>(cb) >= 0x80)
                break;
            if (lowerAscii(ca) != lowerAscii(cb))
                return static_cast<unsigned char>(lowerAscii(ca)) <
                       static_cast<unsigned char>(lowerAscii(cb));
        }
        if (p < common) {
            m_key.clear();
            m_otherKey.clear();
            appendKey(m_key, a.data() + p, a.data() + a.size(), SIZE_MAX);
            appendKey(m_otherKey, b.data() + p, b.data() + b.size(), SIZE_MAX);
            if (const int byKey = m_key.compare(m_otherKey); byKey != 0)
                return byKey < 0;
        } else if (a.size() != b.size()) {
            // One is the other with more after it, and every code point folds to something.
            return a.size() < b.size();
        }
        return std::string_view(a.data(), size_t(a.size())) <
               std::string_view(b.data(), size_t(b.size()));
    }

    NameList &m_names;
    // The head of each name at the depth being sorted, by the name's index.
    std::vector<quint32> m_heads;
    std::vector<bool> m_starts;
    std::string m_key;
    std::string m_otherKey;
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

ListedKind listedKind(unsigned char type)
{
    if (type == DT_REG)
        return ListedKind::Regular;
    if (type == DT_LNK)
        return ListedKind::Link;
    return ListedKind::Unknown;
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
    stamp.changedNs = nanoseconds(status.st_ctim);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    constexpr qint64 coarsestStepNs = 2000000000;
    stamp.settled = nanoseconds(now) - std::max(stamp.modifiedNs, stamp.changedNs) > coarsestStepNs;
    return stamp;
}

void requireFileName(const QByteArray &folder)
{
    if (folder.contains('\0'))
        throw FsError(ErrPathFileAccess, folder,
                      QCoreApplication::translate("FileListing", "Bad file name"));
}

template <typename Accept>
NameList readFolder(const QByteArray &folder, Heartbeat *heartbeat, Accept accept,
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

    NameList names;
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
        // A run's own temporary file is no file of the user's to sift.
        if (name[0] == '.' &&
            TemporaryName::isTemporaryName(QByteArrayView(name, qsizetype(length))))
            continue;
        if (!accept(dir, entry, length))
            continue;
        // The list counts its bytes in 32 bits: over 16 million names of 255 bytes.
        if (!names.hasRoomFor(qsizetype(length))) {
            closedir(dir);
            throw errnoError(ENOMEM, folder, PathKind::Folder);
        }
        names.append(QByteArrayView(name, qsizetype(length)), listedKind(entry->d_type));
    }
    const int readError = errno;
    closedir(dir);
    if (readError != 0)
        throw errnoError(readError, folder, PathKind::Folder);
    NameSorter(names).sort();
    return names;
}

} // namespace

NameList listFolderFiles(const QByteArray &folder, const FilePattern &pattern)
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
    return readFolder(folder, heartbeat,
                      [](DIR *dir, const dirent *entry, size_t) {
                          return entry->d_name[0] != '.' && isOfType(dir, entry, S_IFDIR);
                      })
        .toList();
}
