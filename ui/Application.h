#pragma once

#include <QApplication>

// The program's application object. It says when the application is asked to quit (as
// the end of the session asks it), before its windows are asked to close: a window that
// refuses a close during a run lets this one through.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

signals:
    void quitRequested();

protected:
    bool event(QEvent *event) override;
};
