#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the application's event loops, nested ones included, when SIGTERM, SIGHUP or SIGINT
// comes (as a session that ends sends them): a run under way then stops at the file at
// hand with its log kept, instead of the process dying in the middle of a move. The
// application's exit status is then 128 + the signal, as a shell reports it.
class QuitOnSignal : public QObject
{
    Q_OBJECT
public:
    // One at a time: the handlers are the process's own.
    explicit QuitOnSignal(QObject *parent = nullptr);
    // The signals' default actions come back.
    ~QuitOnSignal() override;

private:
    void quit();

    QSocketNotifier *m_notifier = nullptr;
};
