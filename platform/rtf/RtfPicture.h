#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// The data of one \pict group. Only PNG and JPEG pictures are decoded; the size
// limits keep a hostile picture from costing more than a sound one.
class RtfPicture
{
public:
    enum class Kind
    {
        Other,
        Png,
        Jpeg,
        Metafile // WMF or EMF: not drawn, shown as a frame of its size
    };

    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 16 * 1024 * 1024;

    Kind kind = Kind::Other;
    int goalWidth = 0; // twips
    int goalHeight = 0;
    int scaleX = 100; // percent
    int scaleY = 100;
    int width = 0; // \picw, \pich: pixels, or 0.01 mm for a metafile
    int height = 0;

    void appendHex(QByteArrayView text);
    void appendBinary(QByteArrayView data);

    // A null image when the picture is of another kind, broken, or larger than
    // kMaxPixels or pixelBudget.
    QImage decode(qint64 pixelBudget) const;
    // Display size in pixels at 96 DPI, from the goal sizes and scales when given.
    QSizeF displaySize(const QSizeF &imageSize) const;
    // The size the document gives a picture that cannot be shown; empty when it
    // gives none.
    QSizeF statedSize() const;
    // A thin grey frame, where a picture that cannot be shown would be; null past
    // pixelBudget.
    static QImage placeholder(const QSizeF &size, qint64 pixelBudget);

private:
    void append(char byte);

    QByteArray m_data;
    int m_highNibble = -1;
    bool m_tooLarge = false;
};
