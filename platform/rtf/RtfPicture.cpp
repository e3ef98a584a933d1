/*
 * Collects the bytes of one embedded picture and turns them into an image or into a size for a
 * frame. Hex digits and raw bytes both end up in m_data, and going over the byte limit sets a flag
 * that makes decode() give a null image. A caller tries decode() first and scales the result with
 * displaySize(). When that fails, statedSize() and placeholder() give an empty frame instead.
 */
#include "platform/rtf/RtfPicture.h"

#include "platform/rtf/RtfHex.h"
#include "platform/rtf/RtfUnits.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kMaxDisplaySide = 10000.0;

} // namespace

void RtfPicture::append(char byte)
{
    if (m_data.size() >= kMaxBytes) {
        m_tooLarge = true;
        return;
    }
    m_data.append(byte);
}

void RtfPicture::appendHex(QByteArrayView text)
{
    // The first digit waits in m_highNibble, which outlives the call, so a pair split over two
    // pieces of text still joins: "4" then "1" gives 4 * 16 + 1 = 65.
    for (char c : text) {
        const int value = hexValue(c);
        if (value < 0)
            continue; // white space between the digits
        if (m_highNibble < 0) {
            m_highNibble = value;
        } else {
            append(static_cast<char>(m_highNibble * 16 + value));
            m_highNibble = -1;
        }
    }
}

void RtfPicture::appendBinary(QByteArrayView data)
{
    if (m_data.size() + data.size() > kMaxBytes) {
        m_tooLarge = true;
        return;
    }
    m_data.append(data.data(), data.size());
}

QImage RtfPicture::decode(qint64 pixelBudget) const
{
    if (kind == Kind::Other || m_tooLarge)
        return {};
    // Data that does not even start like its kind is not handed to a decoder.
    if (kind == Kind::Png && !m_data.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    if (kind == Kind::Jpeg && !m_data.startsWith("\xFF\xD8\xFF"))
        return {};
    QBuffer buffer;
    buffer.setData(m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind == Kind::Png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    // The header tells the size; refuse before the pixels are allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxPixels || pixels > pixelBudget)
        return {};
    QImage image;
    // The size was checked from the header, so an image of another size has passed no limit and is
    // dropped.
    if (!reader.read(&image) || image.size() != size)
        return {};
    return image;
}

QSizeF RtfPicture::displaySize(const QSizeF &imageSize) const
{
    // A goal of 1440 twips is 96 pixels; at a scale of 50 it becomes 48. A scale of 0 counts as 1
    // percent.
    const double scaleWidth = std::clamp(scaleX, 1, 1000) / 100.0;
    const double scaleHeight = std::clamp(scaleY, 1, 1000) / 100.0;
    double width = goalWidth > 0 ? rtfPixels(goalWidth) : imageSize.width();
    double height = goalHeight > 0 ? rtfPixels(goalHeight) : imageSize.height();
    width = std::min(width * scaleWidth, kMaxDisplaySide);
    height = std::min(height * scaleHeight, kMaxDisplaySide);
    return {width, height};
}

QSizeF RtfPicture::statedSize() const
{
    // A metafile's own size is in hundredths of a millimetre.
    const auto side = [this](int own) {
        // 2540 hundredths of a millimetre are an inch, so they give 96 pixels.
        return kind == Kind::Metafile ? std::clamp(own, 0, 1000000) * 96.0 / 2540 : own;
    };
    const QSizeF size = displaySize(QSizeF(std::clamp<double>(side(width), 0, kMaxSide),
                                           std::clamp<double>(side(height), 0, kMaxSide)));
    return size.width() >= 1 && size.height() >= 1 ? size : QSizeF();
}

QImage RtfPicture::placeholder(const QSizeF &size, qint64 pixelBudget)
{
    const QSize pixels = size.toSize().expandedTo(QSize(2, 2));
    if (qint64(pixels.width()) * pixels.height() > std::min(pixelBudget, kMaxPixels))
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(160, 160, 160));
    // The pen draws one pixel past the rectangle's size, so the rectangle is one smaller to keep
    // the right and bottom lines inside.
    painter.drawRect(QRect(QPoint(0, 0), pixels - QSize(1, 1)));
    return image;
}
