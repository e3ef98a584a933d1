/*
 * Holds back user input by acting as event filter on the open windows and the objects in them.
 * Calling start hooks them and lists them in m_watched, eventFilter swallows the event types
 * isUserInput names, and stop unhooks those still alive. Other events, such as paints, timers and
 * close requests, pass.
 */
#include "ui/main/RunInputFilter.h"

#include "platform/window/TitleBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

RunInputFilter::~RunInputFilter()
{
    stop();
}

void RunInputFilter::start()
{
    // Starting twice in a row first drops the earlier watch, so the list does not grow.
    stop();
    // Input from the window system reaches a window's QWindow first; input sent to a
    // widget or an action directly (a shortcut, an accessibility action) reaches only it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        watch(window);
        if (QWindow *handle = window->windowHandle())
            watch(handle);
        for (QWidget *widget : window->findChildren<QWidget *>())
            watch(widget);
        for (QAction *action : window->findChildren<QAction *>())
            watch(action);
    }
}

void RunInputFilter::stop()
{
    for (const QPointer<QObject> &object : std::as_const(m_watched)) {
        // The QPointer turns null when its object is deleted, so one destroyed meanwhile is
        // skipped.
        if (object)
            object->removeEventFilter(this);
    }
    m_watched.clear();
}

void RunInputFilter::watch(QObject *object)
{
    // A window owned by another is met twice; Qt keeps a filter once per object, and removing it
    // again does nothing.
    object->installEventFilter(this);
    m_watched.append(object);
}

bool RunInputFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the delivery, so the watched object never sees the event.
    return isUserInput(event->type()) && !TitleBar::isFor(watched, event);
}
