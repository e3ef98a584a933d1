/*
 * Converts metafile data to SVG in a child process and paints the SVG into an image. draw joins
 * the two steps, toSvg and then render, and charges the time of the conversion to a budget its
 * caller shares among pictures. Failure at any step gives an empty result, which the next step
 * passes on.
 */
#include "platform/rtf/RtfMetafile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>

#include <sys/resource.h>

namespace {

void limit(int resource, rlim_t value)
{
    const rlimit limits{value, value};
    setrlimit(resource, &limits);
}

// Set only by a program that knows where its converter is.
QString &chosenConverter()
{
    static QString path;
    return path;
}

} // namespace

void RtfMetafile::setConverter(const QString &path)
{
    chosenConverter() = path;
}

QString RtfMetafile::converter()
{
    const QString candidates[] = {
        chosenConverter(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/ordwick-picture"),
        QCoreApplication::applicationDirPath() +
            QStringLiteral("/../libexec/ordwick/ordwick-picture"),
        QStringLiteral(ORDWICK_LIBEXEC_DIR "/ordwick-picture"),
    };
    // The first executable candidate wins; the chosen path is empty until set, and is then
    // skipped.
    for (const QString &path : candidates) {
        if (!path.isEmpty() && QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

QByteArray RtfMetafile::toSvg(const QByteArray &data, int timeoutMs)
{
    const QString program = converter();
    if (program.isEmpty() || data.isEmpty() || timeoutMs <= 0)
        return {};
    QProcess child;
    child.setProgram(program);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    // In the child between fork and exec: only async-signal-safe calls.
    child.setChildProcessModifier([] {
        limit(RLIMIT_AS, kMemoryBytes);
        limit(RLIMIT_CPU, kCpuSeconds);
        limit(RLIMIT_CORE, 0);
    });
    child.start(QIODevice::ReadWrite);
    if (!child.waitForStarted(timeoutMs))
        return {};
    // Starts after the launch, so launching and converting may each take up to timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    child.write(data);
    // Tells the child that its input is complete; the buffered data is still sent first.
    child.closeWriteChannel();
    QByteArray svg;
    while (child.state() == QProcess::Running && !deadline.hasExpired() &&
           svg.size() <= kMaxSvgBytes) {
        child.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        svg += child.readAllStandardOutput();
    }
    // Still running means that the time or the output limit was reached. Waiting after the kill
    // lets the process be collected before child is destroyed.
    if (child.state() == QProcess::Running) {
        child.kill();
        child.waitForFinished(-1);
        return {};
    }
    // Picks up output that arrived between the last read and the exit.
    svg += child.readAllStandardOutput();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        svg.size() > kMaxSvgBytes)
        return {};
    return svg;
}

QImage RtfMetafile::render(const QByteArray &svg, const QSize &size)
{
    if (svg.isEmpty() || size.isEmpty())
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QImage RtfMetafile::draw(const Pending &picture, qint64 &budgetMs)
{
    if (budgetMs <= 0)
        return {};
    QElapsedTimer timer;
    timer.start();
    const QByteArray svg = toSvg(picture.data, int(std::min<qint64>(kTimeoutMs, budgetMs)));
    // Charges at least 1 ms, so even instant conversions use up the budget.
    budgetMs -= std::max<qint64>(1, timer.elapsed());
    return render(svg, picture.pixels);
}
