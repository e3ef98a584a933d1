#include "platform/window/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

int twipsToPixels(double twips, double logicalDpi)
{
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

QRect twipsRect(double left, double top, double width, double height, double logicalDpi)
{
    return QRect(twipsToPixels(left, logicalDpi), twipsToPixels(top, logicalDpi),
                 twipsToPixels(width, logicalDpi), twipsToPixels(height, logicalDpi));
}

void centerOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Panels and docks keep their edges; a window taller or wider than what is left
    // starts at its top or left edge, so that its own title bar stays within reach.
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const double top = available.y() + (available.height() - frame.height()) / 2.0;
    const double left = available.x() + (available.width() - frame.width()) / 2.0;
    window->move(window->x(), std::max(available.y(), static_cast<int>(top)));
    window->move(std::max(available.x(), static_cast<int>(left)), window->y());
}
