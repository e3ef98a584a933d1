#pragma once

#include "platform/fs/UniqueFd.h"
#include "platform/fs/VolumeCall.h"

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;

// Calls back when the one folder a list shows goes: removed, renamed away, or its volume
// unmounted. Changes to what the folder holds are not reported. The watch is set by the read
// of the folder, on the thread that reads it: setting it looks the path up, and a volume
// that does not answer must hold up that thread alone.
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject *parent = nullptr);

    // What a read takes along to its thread; it stays valid however long the read takes.
    class Setter
    {
    public:
        // Watches folder and returns the watch's number, or -1 where it cannot be set.
        int watch(const QByteArray &folder) const;

    private:
        friend class FolderWatch;
        std::shared_ptr<const UniqueFd> m_fd;
    };
    Setter setter() const;

    // Reads folder off this thread (callVolume): sets the watch in read.watch first, so a
    // folder that goes while it is read is still reported, then calls back
    // readInto(read, heartbeat) for the rest. Returns read.
    template <typename Read, typename ReadInto>
    Read readWatched(const QByteArray &folder, ReadInto readInto) const
    {
        return callVolume<Read>(folder,
                                [folder, watchSetter = setter(), readInto](Heartbeat &heartbeat) {
                                    Read read;
                                    read.watch = watchSetter.watch(folder);
                                    readInto(read, heartbeat);
                                    return read;
                                });
    }

    // From now on the folder shown is the one of watch (-1: none); the one before is
    // no longer watched.
    void show(int watch);

signals:
    void gone();

private:
    void readEvents();

    std::shared_ptr<const UniqueFd> m_fd;
    QSocketNotifier *m_notifier = nullptr;
    int m_watch = -1;
};
