/*
 * Converts twips to pixels at a given DPI and centres a window on its screen.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

int twipsToPixels(double twips, double logicalDpi)
{
    // An inch is 1440 twips: at 96 DPI, 100 twips are 6.67 pixels, rounded to 7.
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

QRect twipsRect(double left, double top, double width, double height, double logicalDpi)
{
    // Size is rounded apart from position: at 96 DPI, left 22 and width 22 end at 2, though 44
    // twips round to 3.
    return QRect(twipsToPixels(left, logicalDpi), twipsToPixels(top, logicalDpi),
                 twipsToPixels(width, logicalDpi), twipsToPixels(height, logicalDpi));
}

void centerOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole screen, panels included.
    const QRect available = screen->geometry();
    const QRect frame = window->frameGeometry();
    const double top = available.y() + (available.height() - frame.height()) / 2.0;
    const double left = available.x() + (available.width() - frame.width()) / 2.0;
    window->move(window->x(), static_cast<int>(top));
    window->move(static_cast<int>(left), window->y());
}
