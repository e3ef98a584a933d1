// Draws the program's icons as 16-colour PNG images. Not part of the build; run it by hand
// after changing a design and commit the images it writes:
//   g++ -std=c++20 -fPIC make-icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o make-icons
//   ./make-icons <folder>
// Every shape is drawn without anti-aliasing in colours of the palette, so each pixel maps
// exactly onto one of the 16 entries (index 0 is transparent).

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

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

// A yellow folder with a bold blue letter A on it: files sorted into letter folders.
QImage applicationIcon(int size)
{
    QImage image = canvas(size);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    auto fill = [&painter](const QColor &colour, QList<QRect> rects) {
        painter.setBrush(colour);
        for (const QRect &rect : rects)
            painter.drawRect(rect);
    };
    if (size >= 32) {
        // Outline, the folder's back with its tab, the front flap, then the letter.
        fill(black, {QRect(1, 4, 12, 4), QRect(1, 7, 30, 22)});
        fill(darkYellow, {QRect(2, 5, 10, 3), QRect(2, 8, 28, 3)});
        fill(white, {QRect(2, 11, 28, 1)});
        fill(yellow, {QRect(2, 12, 28, 16)});
        painter.setBrush(blue);
        painter.drawPolygon(
            QPolygon({QPoint(14, 13), QPoint(17, 13), QPoint(23, 26), QPoint(20, 26),
                      QPoint(15, 16), QPoint(11, 26), QPoint(8, 26)}));
        painter.drawRect(12, 21, 7, 1);
    } else {
        fill(black, {QRect(0, 1, 7, 3), QRect(0, 3, 16, 12)});
        fill(darkYellow, {QRect(1, 2, 5, 2), QRect(1, 4, 14, 2)});
        fill(white, {QRect(1, 6, 14, 1)});
        fill(yellow, {QRect(1, 7, 14, 7)});
        fill(blue, {QRect(7, 7, 2, 1), QRect(6, 8, 2, 1), QRect(8, 8, 2, 1), QRect(5, 9, 2, 4),
                    QRect(9, 9, 2, 4), QRect(7, 11, 2, 1)});
    }
    return image;
}

bool save(const QImage &argb, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    if (!indexed(argb).save(path, "PNG")) {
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
    const bool ok = save(applicationIcon(32), folder, "ordwick-32.png") &&
                    save(applicationIcon(16), folder, "ordwick-16.png") &&
                    save(aboutIcon(32), folder, "about-32.png") &&
                    save(aboutIcon(16), folder, "about-16.png");
    return ok ? 0 : 1;
}
