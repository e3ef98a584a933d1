/*
 * Measures all files when the run starts, then works out the progress from the current file's
 * index and the bytes copied of it. The observer calls only update these numbers and ask draw()
 * for a line, which it refuses if the last one is too recent. runStarted() must come first, as it
 * fills the sums and starts the clock.
 */
#include "cli/ProgressLine.h"

#include "sift/SiftPaths.h"

#include <QCoreApplication>
#include <QLocale>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Often enough to see it move, seldom enough to cost nothing.
constexpr qint64 drawInterval = 200; // milliseconds

// Goes on after a partial write, so an escape sequence is not left half sent.
void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written <= 0)
            return; // a terminal that takes no more: the line is only a help
        done += written;
    }
}

QString size(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
}

// Hours appear only when needed: 65 gives 1:05 and 3725 gives 1:02:05.
QString duration(qint64 seconds)
{
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ProgressLine::ProgressLine(const SiftRequest &request, bool asked, int fd)
    : m_request(request), m_fd(fd), m_enabled(asked && ::isatty(fd) == 1)
{
}

void ProgressLine::showMessage(const QString &text)
{
    m_message = text;
}

void ProgressLine::runStarted(qsizetype fileCount)
{
    if (!m_enabled)
        return;
    // Each file's size, for the bytes: a file that cannot be looked at counts none.
    m_before.assign(size_t(fileCount) + 1, 0);
    for (qsizetype i = 0; i < fileCount; ++i) {
        struct stat status;
        const QByteArray path = SiftPaths::joinPath(m_request.sourceFolder, m_request.names.at(i));
        const qint64 bytes = ::stat(path.constData(), &status) == 0 ? status.st_size : 0;
        // Running sums: sizes 10 and 20 give 0, 10, 30, so the bytes before a file are found
        // without adding up again.
        m_before[size_t(i) + 1] = m_before[size_t(i)] + bytes;
    }
    m_clock.start();
    draw(true);
}

void ProgressLine::fileStarting(qsizetype index)
{
    m_index = index;
    // The finished file is now counted in m_before; keeping its bytes here would count them twice.
    m_copied = 0;
    draw(false);
}

void ProgressLine::fileProgress(qint64 copied, qint64 total)
{
    Q_UNUSED(total);
    m_copied = copied;
    draw(false);
}

void ProgressLine::runFinished()
{
    clear();
}

void ProgressLine::clear()
{
    // Back to the first column, then erase to the end of the line.
    if (m_shown)
        writeAll(m_fd, "\r\x1b[K");
    m_shown = false;
    m_drawnAt = -1; // the next update draws it again at once
}

void ProgressLine::draw(bool now)
{
    if (!m_enabled || m_before.empty())
        return;
    const qint64 elapsed = m_clock.elapsed();
    if (!now && m_drawnAt >= 0 && elapsed - m_drawnAt < drawInterval)
        return;
    m_drawnAt = elapsed;
    const qsizetype files = qsizetype(m_before.size()) - 1;
    const qint64 total = m_before.back();
    // A file that has grown since it was measured must not push the count past the total.
    const qint64 done = qMin(total, m_before[size_t(m_index)] + m_copied);
    QString line = QCoreApplication::translate("OrdwickSift", "%1/%2 files, %3 of %4")
                       .arg(m_index)
                       .arg(files)
                       .arg(size(done), size(total));
    // Rate and time left once there is something to go by.
    if (elapsed >= 1000 && done > 0) {
        // The clock counts milliseconds: 3000000 bytes in 1500 ms are 2000000 a second, so 6000000
        // more take 0:03. A very slow start can round the rate to 0, hence the check before
        // dividing.
        const qint64 rate = done * 1000 / elapsed;
        line += QCoreApplication::translate("OrdwickSift", ", %1/s, %2 left")
                    .arg(size(rate), duration(rate > 0 ? (total - done) / rate : 0));
    }
    // Erasing after the text removes what a longer earlier line left behind.
    writeAll(m_fd, "\r" + line.toUtf8() + "\x1b[K");
    m_shown = true;
}
