#include "platform/controls/MountTableWatch.h"

#include <QSocketNotifier>

#include <fcntl.h>

MountTableWatch::MountTableWatch(QObject *parent)
    : QObject(parent), m_fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
    // Without the table the drive lists are read again only when opened, as before.
    if (!m_fd.isOpen())
        return;
    // A change shows as POLLPRI, once per change: poll itself takes note of it.
    m_notifier = new QSocketNotifier(m_fd.get(), QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountTableWatch::changed);
}
