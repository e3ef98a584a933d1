#pragma once

#include "platform/fs/UniqueFd.h"

#include <QObject>

class QSocketNotifier;

// Calls back when a volume is mounted or unmounted. The kernel marks the mount table as
// changed; reading it touches no volume, so nothing here waits on one.
class MountTableWatch : public QObject
{
    Q_OBJECT
public:
    explicit MountTableWatch(QObject *parent = nullptr);

signals:
    void changed();

private:
    UniqueFd m_fd;
    QSocketNotifier *m_notifier = nullptr;
};
