#pragma once

#include <QFont>

// The font of every window and control: Verdana, or any sans serif where it is missing,
// at 8.25 points unless a caption asks for more.
QFont windowFont(bool bold = false, double pointSize = 8.25);
