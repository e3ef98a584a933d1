#pragma once

class QWidget;

// Asks the window manager for a title bar with the caption and a thin fixed border, and
// for no window buttons and no window menu. Sets the window's flags (a dialog keeps its
// type) and, on X11, the Motif decoration hints Qt leaves out: with a title and no buttons
// Qt names only the functions, and a window manager then draws its full frame.
void keepTitleOnly(QWidget *window);
