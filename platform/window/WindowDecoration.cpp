/*
 * Makes a window frameless while keeping it a dialog or normal window, and adds a TitleBar that
 * the window owns as its parent.
 */
#include "platform/window/WindowDecoration.h"

#include "platform/window/TitleBar.h"

#include <QWidget>

void keepTitleOnly(QWidget *window)
{
    const Qt::WindowFlags type = window->windowType() == Qt::Dialog ? Qt::Dialog : Qt::Window;
    window->setWindowFlags(type | Qt::FramelessWindowHint);
    new TitleBar(window);
}
