#pragma once

class QWidget;

// Gives window a title bar with its caption and a thin fixed border, and no window buttons
// and no window menu. A window manager that draws the title bar keeps its buttons and menu
// there whatever the window's hints ask (openbox keeps minimise, close and the window
// menu), so the window asks for no frame at all and draws its own (TitleBar). It keeps its
// type, normal or dialog, so that it stays in taskbars and window switching and a dialog
// stays the dialog of its window. Call it before the window's layout is sized.
void keepTitleOnly(QWidget *window);
