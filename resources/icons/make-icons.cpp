// Draws the program's icons. Not part of the build; run it by hand after changing a design
// and commit the files it writes:
//   g++ -std=c++20 -fPIC make-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o make-icons
//   ./make-icons <folder>
// The 16 and 32 pixel images are drawn without anti-aliasing in colours of the palette, so
// each pixel maps exactly onto one of the 16 entries (index 0 is transparent). The program's
// icon is also written as SVG and as smoothed full-colour images at the larger sizes a
// desktop asks for, all from the same shapes as the 32 pixel image.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QPolygonF>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

// The sixteen colours the icons are drawn in: black, white, two greys, and red, green,
// blue and their mixes at full and half brightness, with transparency in place of dark
// magenta.
const QList<QRgb> palette = {
    qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

const QColor black(0, 0, 0);
const QColor darkYellow(128, 128, 0);
const QColor yellow(255, 255, 0);
const QColor darkBlue(0, 0, 128);
const QColor blue(0, 0, 255);
const QColor white(255, 255, 255);

QImage indexed(const QImage &argb)
{
    QImage out(argb.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            int best = 0;
            if (qAlpha(pixel) >= 128) {
                int bestDistance = 1 << 30;
                for (int i = 1; i < palette.size(); ++i) {
                    const int dr = qRed(pixel) - qRed(palette[i]);
                    const int dg = qGreen(pixel) - qGreen(palette[i]);
                    const int db = qBlue(pixel) - qBlue(palette[i]);
                    const int distance = dr * dr + dg * dg + db * db;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
            }
            out.setPixel(x, y, best);
        }
    }
    return out;
}

QImage canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A white letter i on a dark blue disc with a black rim.
QImage aboutIcon(int size)
{
    QImage image = canvas(size);
    const double centre = (size - 1) / 2.0;
    const double radius = size / 2.0 - 0.25;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double distance = std::hypot(x - centre, y - centre);
            if (distance <= radius)
                image.setPixelColor(x, y,
                                    distance > radius - (size > 16 ? 1.5 : 1.0) ? black : darkBlue);
        }
    }
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(white);
    if (size >= 32) {
        painter.drawRect(14, 6, 4, 4);   // dot
        painter.drawRect(12, 12, 6, 3);  // upper serif
        painter.drawRect(14, 12, 4, 13); // stem
        painter.drawRect(12, 23, 8, 3);  // foot
    } else {
        painter.drawRect(7, 3, 2, 2);
        painter.drawRect(6, 6, 3, 1);
        painter.drawRect(7, 6, 2, 6);
        painter.drawRect(6, 11, 4, 1);
    }
    return image;
}

struct Shape
{
    QColor colour;
    QPolygonF outline;
};

QPolygonF box(double x, double y, double width, double height)
{
    return QPolygonF(QRectF(x, y, width, height));
}

// A yellow folder with a bold blue letter A on it: files sorted into letter folders. Drawn on
// a 32 unit grid: the outline, the folder's back with its tab, the front flap, then the letter.
QList<Shape> applicationShapes()
{
    return {
        {black, box(1, 4, 12, 4)},
        {black, box(1, 7, 30, 22)},
        {darkYellow, box(2, 5, 10, 3)},
        {darkYellow, box(2, 8, 28, 3)},
        {white, box(2, 11, 28, 1)},
        {yellow, box(2, 12, 28, 16)},
        {blue, QPolygonF({QPointF(14, 13), QPointF(17, 13), QPointF(23, 26), QPointF(20, 26),
                          QPointF(15, 16), QPointF(11, 26), QPointF(8, 26)})},
        {blue, box(12, 21, 7, 1)},
    };
}

// The shapes at size pixels: exact pixels at 32, smoothed edges when scaled.
QImage applicationIcon(int size)
{
    QImage image = canvas(size);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, size != 32);
    painter.scale(size / 32.0, size / 32.0);
    for (const Shape &shape : applicationShapes()) {
        painter.setBrush(shape.colour);
        painter.drawPolygon(shape.outline);
    }
    return image;
}

// The same design redrawn for 16 pixels, where halving the shapes would blur the letter.
QImage smallApplicationIcon()
{
    QImage image = canvas(16);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    auto fill = [&painter](const QColor &colour, QList<QRect> rects) {
        painter.setBrush(colour);
        for (const QRect &rect : rects)
            painter.drawRect(rect);
    };
    fill(black, {QRect(0, 1, 7, 3), QRect(0, 3, 16, 12)});
    fill(darkYellow, {QRect(1, 2, 5, 2), QRect(1, 4, 14, 2)});
    fill(white, {QRect(1, 6, 14, 1)});
    fill(yellow, {QRect(1, 7, 14, 7)});
    fill(blue, {QRect(7, 7, 2, 1), QRect(6, 8, 2, 1), QRect(8, 8, 2, 1), QRect(5, 9, 2, 4),
                QRect(9, 9, 2, 4), QRect(7, 11, 2, 1)});
    return image;
}

QByteArray applicationSvg()
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                     "viewBox=\"0 0 32 32\">\n";
    for (const Shape &shape : applicationShapes()) {
        QByteArray points;
        for (const QPointF &point : shape.outline)
            points += QByteArray::number(point.x()) + ',' + QByteArray::number(point.y()) + ' ';
        svg += "  <polygon fill=\"" + shape.colour.name().toLatin1() + "\" points=\"" +
               points.trimmed() + "\"/>\n";
    }
    return svg + "</svg>\n";
}

bool write(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Palette images for the small sizes, full colour for the smoothed ones.
bool save(const QImage &argb, const QString &folder, const QString &name, bool palette = true)
{
    const QString path = QDir(folder).filePath(name);
    if (!(palette ? indexed(argb) : argb).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = save(applicationIcon(32), folder, "ordwick-32.png") &&
              save(smallApplicationIcon(), folder, "ordwick-16.png") &&
              save(aboutIcon(32), folder, "about-32.png") &&
              save(aboutIcon(16), folder, "about-16.png") &&
              write(QDir(folder).filePath("ordwick.svg"), applicationSvg());
    for (int size : {48, 64, 128, 256})
        ok = ok &&
             save(applicationIcon(size), folder, QStringLiteral("ordwick-%1.png").arg(size), false);
    return ok ? 0 : 1;
}
