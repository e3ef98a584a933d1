#pragma once

// What the About and Help tests ask of the top-level windows.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// The open window of that name; a closed one that awaits deletion does not count.
inline QWidget *openWindow(const QString &name)
{
    QWidget *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            if (found)
                return nullptr; // two of them: never acceptable
            found = widget;
        }
    }
    return found;
}

inline int openWindowCount(const QString &name)
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += widget->objectName() == name && widget->isVisible();
    return count;
}

inline bool isCentred(const QWidget *window)
{
    const QPoint offset =
        window->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}
