#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Refuses the user's input to the program's windows while a run goes on, without
// disabling or greying anything: the windows go on painting, and nothing the run reads
// changes under it. A drag on a title bar still moves its window. Only the windows open
// when the run starts are watched: a window opened during it, such as the message the
// run waits on, takes its input.
class RunInputFilter : public QObject
{
public:
    using QObject::QObject;
    ~RunInputFilter() override;

    // Watches every window open now, with each widget and action in it.
    void start();
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    QList<QPointer<QObject>> m_watched;
};
