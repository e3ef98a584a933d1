/*
 * Emits quitRequested on a Quit event before QApplication handles it, then passes every event on.
 */
#include "ui/Application.h"

#include <QEvent>

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::event(QEvent *event)
{
    if (event->type() == QEvent::Quit)
        emit quitRequested();
    return QApplication::event(event);
}
