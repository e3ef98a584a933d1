#include "sift/RunProgress.h"

#include "platform/fs/RetryOnInterrupt.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool sameDevice(const QByteArray &a, const QByteArray &b)
{
    struct stat first = {};
    struct stat second = {};
    // Unknown counts as another device: the bar then weighs bytes, which a rename
    // alone also moves through, only faster.
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

} // namespace

RunProgress::RunProgress(qsizetype fileCount) : m_fileCount(fileCount) {}

RunProgress RunProgress::forRequest(const SiftRequest &request)
{
    const qsizetype count = request.names.size();
    RunProgress progress(count);
    // A move renames within one device: the rule is the folders' devices, read once. A
    // letter folder that is a mount point of its own is not seen, and the bar then
    // counts files as before.
    if (request.move && sameDevice(request.sourceFolder, request.destinationFolder))
        return progress;
    const UniqueFd folder(retryOnInterrupt([&] {
        return ::open(request.sourceFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }));
    if (!folder.isOpen())
        return progress;
    std::vector<qint64> before;
    before.reserve(size_t(count) + 1);
    qint64 bytes = 0;
    for (qsizetype i = 0; i < count; ++i) {
        before.push_back(bytes);
        const QByteArray name = request.names.at(i);
        struct stat status = {};
        // A link is placed as a link, a name gone or not a file copies nothing: they
        // weigh nothing. The run itself reports what it finds.
        if (::fstatat(folder.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            bytes += qint64(status.st_size);
    }
    before.push_back(bytes);
    // Nothing but empty files: they are counted.
    if (bytes > 0)
        progress.m_before = std::move(before);
    return progress;
}

double RunProgress::position(qsizetype index, qint64 copied, qint64 total) const
{
    const double within = total > 0 ? qBound(0.0, double(copied) / double(total), 1.0) : 0.0;
    if (m_fileCount <= 0)
        return 0;
    index = qBound(qsizetype(0), index, m_fileCount);
    if (m_before.empty())
        return qMin(1.0, (double(index) + within) / double(m_fileCount));
    const qint64 start = m_before[size_t(index)];
    const qint64 size = index < m_fileCount ? m_before[size_t(index) + 1] - start : 0;
    return qMin(1.0, (double(start) + double(size) * within) / double(m_before.back()));
}
