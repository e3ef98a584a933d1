#include "platform/controls/FolderWatch.h"

#include <QSocketNotifier>

#include <sys/inotify.h>

#include <array>

namespace {

// The folder itself went, or the volume under it; IN_IGNORED follows the kernel dropping
// the watch for either.
constexpr uint32_t goneMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

} // namespace

FolderWatch::FolderWatch(QObject *parent)
    : QObject(parent), m_fd(std::make_shared<UniqueFd>(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)))
{
    // Without inotify (no descriptors left) the list is simply not called back.
    if (!m_fd->isOpen())
        return;
    m_notifier = new QSocketNotifier(m_fd->get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
}

int FolderWatch::Setter::watch(const QByteArray &folder) const
{
    if (!m_fd || !m_fd->isOpen())
        return -1;
    return ::inotify_add_watch(m_fd->get(), folder.constData(),
                               IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
}

FolderWatch::Setter FolderWatch::setter() const
{
    Setter setter;
    setter.m_fd = m_fd;
    return setter;
}

void FolderWatch::show(int watch)
{
    // The same folder read again keeps its number.
    if (m_watch >= 0 && m_watch != watch)
        ::inotify_rm_watch(m_fd->get(), m_watch);
    m_watch = watch;
}

void FolderWatch::readEvents()
{
    bool wentAway = false;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t length = ::read(m_fd->get(), buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer.data() + at);
            // A watch given up earlier, or one set by a read that came too late, is not
            // the folder shown.
            if (event->wd == m_watch && m_watch >= 0 && (event->mask & goneMask))
                wentAway = true;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    if (!wentAway)
        return;
    show(-1);
    emit gone();
}
