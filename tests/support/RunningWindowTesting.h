#pragma once

// What the tests of the main window ask of it while a run goes on.

#include "SorterControls.h"
#include "platform/window/TitleBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    PaintCounter() = default;
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Drags the title bar by offset with the left button, as the pointer would: press, move,
// release. Where the window manager does not move the window, the bar does.
inline void dragTitleBar(QWidget *bar, QPoint offset)
{
    const QPoint from = static_cast<TitleBar *>(bar)->barRect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + offset),
                     QPointF(bar->mapToGlobal(from) + offset), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + offset);
}

// While a run goes on the window takes no input, yet paints: a key in the mask, a click
// on Copy and a wheel turn over the log are all dropped, and the window and the log,
// asked to repaint, do. A drag on the title bar still moves the window.
inline void verifyRunningWindowPaintsAndRefusesInput(QWidget *sorter)
{
    auto *mask = sorterControl<QLineEdit>(sorter, SorterRole::Mask);
    auto *copy = sorterControl<QRadioButton>(sorter, SorterRole::CopyChoice);
    auto *log = sorterControl<QAbstractScrollArea>(sorter, SorterRole::RunLog);
    const QString maskBefore = mask->text();
    const bool copyBefore = copy->isChecked();

    QTest::keyClick(mask, Qt::Key_X);
    QTest::mouseClick(copy, Qt::LeftButton);
    QWheelEvent wheel(QPointF(5, 5), log->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(log->viewport(), &wheel);
    QCOMPARE(mask->text(), maskBefore);
    QCOMPARE(copy->isChecked(), copyBefore);

    // It can still be moved out of the way by its title bar.
    auto *bar = sorter->findChild<TitleBar *>();
    QVERIFY(bar);
    const QPoint placed = sorter->pos();
    dragTitleBar(bar, QPoint(25, 15));
    QTRY_COMPARE(sorter->pos(), placed + QPoint(25, 15));

    PaintCounter windowPaints(sorter);
    PaintCounter logPaints(log->viewport());
    sorter->update();
    log->viewport()->update();
    QTRY_VERIFY(windowPaints.count > 0);
    QTRY_VERIFY(logPaints.count > 0);
}
