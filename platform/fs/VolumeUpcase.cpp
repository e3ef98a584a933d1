#include "platform/fs/VolumeUpcase.h"

#include "platform/fs/RetryOnInterrupt.h"

#include <QByteArray>

#include <unistd.h>

#include <cstdint>
#include <optional>

namespace {

using Table = CaseFolding::Table;

// A compressed exFAT table is never longer than a plain one.
constexpr qint64 tableBytes = qint64(sizeof(Table));

QByteArray readAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t count = retryOnInterrupt(
            [&] { return ::pread(fd, bytes.data() + done, size_t(size - done), offset + done); });
        if (count <= 0)
            return QByteArray();
        done += count;
    }
    return bytes;
}

quint64 little(const QByteArray &bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The table as 65536 code units, each mapped to itself unless the words say otherwise;
// in exFAT's compressed form 0xFFFF and a count mean that many code units unmapped.
std::shared_ptr<const Table> tableOf(const QByteArray &words, bool compressed)
{
    auto table = std::make_shared<Table>();
    std::size_t next = 0;
    for (qsizetype at = 0; at + 1 < words.size() && next < table->size(); at += 2) {
        const auto word = char16_t(little(words, at, 2));
        if (compressed && word == 0xFFFF && at + 3 < words.size()) {
            at += 2;
            for (auto count = little(words, at, 2); count > 0 && next < table->size(); --count) {
                (*table)[next] = char16_t(next);
                ++next;
            }
            continue;
        }
        (*table)[next++] = word;
    }
    for (; next < table->size(); ++next)
        (*table)[next] = char16_t(next);
    return table;
}

// No volume here has 2^40 clusters: a number past that is not read.
constexpr quint64 ntfsClusterLimit = quint64(1) << 40;

// What the NTFS boot sector says of the volume's layout.
struct NtfsGeometry
{
    qint64 clusterSize = 0;
    qint64 recordSize = 0;
    quint64 mftCluster = 0;
};

// The layout from an NTFS boot sector; nothing where its sizes are out of range.
std::optional<NtfsGeometry> ntfsGeometry(const QByteArray &boot)
{
    const qint64 sectorSize = qint64(little(boot, 11, 2));
    const int perCluster = static_cast<unsigned char>(boot[13]);
    // Past 128 the count is a negative power of two.
    const int clusterShift = perCluster > 0x80 ? 256 - perCluster : 0;
    const qint64 clusterSize = clusterShift == 0    ? sectorSize * perCluster
                               : clusterShift <= 12 ? sectorSize << clusterShift
                                                    : 0;
    const int perRecord = static_cast<signed char>(boot[64]);
    const qint64 recordSize = perRecord > 0     ? clusterSize * perRecord
                              : perRecord > -31 ? qint64(1) << -perRecord
                                                : 0;
    if (sectorSize < 256 || sectorSize > 4096 || clusterSize <= 0 || clusterSize > (1 << 21) ||
        recordSize < 512 || recordSize > 65536)
        return std::nullopt;
    const quint64 mftCluster = little(boot, 48, 8);
    if (mftCluster >= ntfsClusterLimit)
        return std::nullopt;
    return NtfsGeometry{clusterSize, recordSize, mftCluster};
}

// Puts back the last two bytes of each 512 of a file record, which are kept in its update
// sequence while a check value takes their place. Returns false where a check value differs.
bool applyFixups(QByteArray &record)
{
    const qsizetype recordSize = record.size();
    const qsizetype fixups = qsizetype(little(record, 4, 2));
    const qsizetype fixupCount = qsizetype(little(record, 6, 2));
    if (fixupCount < 1 || fixups + 2 * fixupCount > recordSize ||
        (fixupCount - 1) * 512 > recordSize)
        return false;
    for (qsizetype i = 1; i < fixupCount; ++i) {
        const qsizetype end = i * 512 - 2;
        if (record.mid(end, 2) != record.mid(fixups, 2))
            return false;
        record[end] = record[fixups + 2 * i];
        record[end + 1] = record[fixups + 2 * i + 1];
    }
    return true;
}

// Reads the runs of clusters of the data attribute at in record, length bytes long, up to
// the size of a table. Returns nothing where a run is malformed or cannot be read.
QByteArray readDataRuns(int fd, const QByteArray &record, qsizetype at, qsizetype length,
                        qint64 clusterSize)
{
    QByteArray words;
    qint64 cluster = 0;
    for (qsizetype run = at + qsizetype(little(record, at + 32, 2));
         run < at + length && record[run] != 0 && words.size() < tableBytes;) {
        const int header = static_cast<unsigned char>(record[run]);
        const int lengthBytes = header & 0x0F;
        const int offsetBytes = header >> 4;
        if (lengthBytes == 0 || lengthBytes > 8 || offsetBytes == 0 || offsetBytes > 8 ||
            run + 1 + lengthBytes + offsetBytes > at + length)
            return QByteArray();
        const quint64 clusters = little(record, run + 1, lengthBytes);
        quint64 offset = little(record, run + 1 + lengthBytes, offsetBytes);
        if (offsetBytes < 8 && (offset >> (8 * offsetBytes - 1)) != 0)
            offset |= ~quint64(0) << (8 * offsetBytes); // negative
        cluster += qint64(offset);
        const qint64 wanted = qMin(qint64(qMin(clusters, quint64(tableBytes))) * clusterSize,
                                   tableBytes - words.size());
        const QByteArray bytes = cluster > 0 && quint64(cluster) < ntfsClusterLimit
                                     ? readAt(fd, cluster * clusterSize, wanted)
                                     : QByteArray();
        if (bytes.isEmpty())
            return QByteArray();
        words += bytes;
        run += 1 + lengthBytes + offsetBytes;
    }
    return words;
}

} // namespace

std::shared_ptr<const Table> readExfatUpcase(int fd)
{
    const QByteArray boot = readAt(fd, 0, 512);
    if (boot.size() != 512 || boot.mid(3, 8) != "EXFAT   ")
        return nullptr;
    const int sectorShift = boot[108];
    const int clusterShift = sectorShift + boot[109];
    if (sectorShift < 9 || sectorShift > 12 || clusterShift < sectorShift || clusterShift > 25)
        return nullptr;
    const qint64 fatOffset = qint64(little(boot, 80, 4)) << sectorShift;
    const qint64 heapOffset = qint64(little(boot, 88, 4)) << sectorShift;
    const quint64 clusterCount = little(boot, 92, 4);
    const qint64 clusterSize = qint64(1) << clusterShift;
    const auto nextCluster = [&](quint64 cluster) -> quint64 {
        const QByteArray entry = readAt(fd, fatOffset + qint64(cluster) * 4, 4);
        return entry.size() == 4 ? little(entry, 0, 4) : 0;
    };
    const auto isCluster = [&](quint64 cluster) {
        return cluster >= 2 && cluster < clusterCount + 2;
    };
    // Reads the chain of clusters from cluster on, up to size bytes (where it is shorter,
    // as a folder's may be, all of it).
    const auto readChain = [&](quint64 cluster, qint64 size) {
        QByteArray bytes;
        while (bytes.size() < size && isCluster(cluster)) {
            const QByteArray read = readAt(fd, heapOffset + qint64(cluster - 2) * clusterSize,
                                           qMin(clusterSize, size - bytes.size()));
            if (read.isEmpty())
                break;
            bytes += read;
            cluster = nextCluster(cluster);
        }
        return bytes;
    };

    const QByteArray root = readChain(little(boot, 96, 4), qMin(clusterSize * 4, tableBytes));
    for (qsizetype at = 0; at + 32 <= root.size() && root[at] != 0; at += 32) {
        if (static_cast<unsigned char>(root[at]) != 0x82)
            continue;
        const qint64 length = qint64(little(root, at + 24, 8));
        if (length < 2 || length > tableBytes)
            return nullptr;
        const QByteArray words = readChain(little(root, at + 20, 4), length);
        if (words.size() != length)
            return nullptr;
        quint32 checksum = 0;
        for (const char byte : words)
            checksum = ((checksum & 1) ? 0x80000000u : 0) + (checksum >> 1) +
                       static_cast<unsigned char>(byte);
        if (checksum != little(root, at + 4, 4))
            return nullptr;
        return tableOf(words, true);
    }
    return nullptr;
}

std::shared_ptr<const Table> readNtfsUpcase(int fd)
{
    const QByteArray boot = readAt(fd, 0, 512);
    if (boot.size() != 512 || boot.mid(3, 8) != "NTFS    ")
        return nullptr;
    const std::optional<NtfsGeometry> geometry = ntfsGeometry(boot);
    if (!geometry)
        return nullptr;
    const qint64 recordSize = geometry->recordSize;
    // $UpCase is the file record 10, in the first records that always lie together.
    QByteArray record = readAt(
        fd, qint64(geometry->mftCluster) * geometry->clusterSize + 10 * recordSize, recordSize);
    if (record.size() != recordSize || !record.startsWith("FILE") || !applyFixups(record))
        return nullptr;
    // The unnamed data attribute, kept outside the record as runs of clusters.
    for (qsizetype at = qsizetype(little(record, 20, 2)); at + 64 <= recordSize;) {
        const quint64 type = little(record, at, 4);
        const qsizetype length = qsizetype(little(record, at + 4, 4));
        if (type == 0xFFFFFFFF || length < 16 || at + length > recordSize)
            return nullptr;
        if (type != 0x80 || record[at + 8] != 1 || record[at + 9] != 0) {
            at += length;
            continue;
        }
        if (qint64(little(record, at + 48, 8)) != tableBytes)
            return nullptr;
        const QByteArray words = readDataRuns(fd, record, at, length, geometry->clusterSize);
        return words.size() == tableBytes ? tableOf(words, false) : nullptr;
    }
    return nullptr;
}
