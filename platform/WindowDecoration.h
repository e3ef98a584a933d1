#pragma once

class QWidget;

// Asks the window manager for a title bar with the caption and a thin fixed border, and
// for no window buttons and no window menu. Sets the window's flags (a dialog keeps its
// type) and, on X11, the Motif decoration hints Qt leaves out: with a title and no buttons
// Qt names only the functions, and a window manager then draws its full frame.
// Openbox honours the title, the border and the fixed size (no resize, no maximise) but
// keeps minimise, close and the window menu on any window with a title bar.
void keepTitleOnly(QWidget *window);
