#pragma once

#include <QRect>

class QWidget;

// Layouts are given in twips (1/1440 inch); pixels = twips x logical DPI / 1440.
int twipsToPixels(double twips, double logicalDpi = 96.0);
QRect twipsRect(double left, double top, double width, double height, double logicalDpi = 96.0);

// Top first, then left: (available area - window size) / 2, computed in floating point,
// the top-left corner kept within the screen's available area.
void centerOnScreen(QWidget *window);
