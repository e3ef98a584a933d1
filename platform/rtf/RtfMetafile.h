#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <vector>

// Draws WMF and EMF pictures. The data comes from a document, and the libraries
// that read it are old C code, so the conversion to SVG runs in a child process
// (ordwick-picture) with limits on its memory, processor time, wall-clock time and
// output; a child over them is killed and the picture is not drawn.
class RtfMetafile
{
public:
    // A sound picture converts in about 10 ms and 6 MB; the limits leave it a hundred
    // times that, and a document's pictures share RtfReader::kMetafileBudgetMs.
    static constexpr int kTimeoutMs = 1000;
    static constexpr int kCpuSeconds = 1;
    static constexpr qint64 kMemoryBytes = 256LL * 1024 * 1024;
    static constexpr qsizetype kMaxSvgBytes = 32 * 1024 * 1024;

    // The converter: the one set by setConverter, else beside the program (a build
    // folder), else in libexec/ordwick beside its bin, else where it was to be
    // installed; empty when none is there.
    static QString converter();
    // For a program that is not beside the converter (the tests): the converter to run.
    static void setConverter(const QString &path);
    // The picture as SVG; empty when it cannot be converted within the limits.
    static QByteArray toSvg(const QByteArray &data, int timeoutMs = kTimeoutMs);
    // The SVG drawn at size; null when it is not SVG Qt can draw.
    static QImage render(const QByteArray &svg, const QSize &size);

    // A picture a document shows as a frame until it is drawn: the image resource
    // named name, at position in the document.
    struct Pending
    {
        QString name;
        QByteArray data;
        QSize pixels;
        int position = 0;
    };
    // The picture drawn within budgetMs, which it lowers by the time taken; null when
    // it cannot be converted or the budget is used.
    static QImage draw(const Pending &picture, qint64 &budgetMs);
};
