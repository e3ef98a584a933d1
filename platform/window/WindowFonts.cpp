/*
 * Builds the Verdana font, with a style hint that steers any substitute to sans serif.
 */
#include "platform/window/WindowFonts.h"

QFont windowFont(bool bold, double pointSize)
{
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
