#pragma once

#include <QtGlobal>

#include <atomic>

// Signs of life from a call in progress: a long listing beats at each entry, so
// that only silence counts against it, never the size of a folder.
class Heartbeat
{
public:
    void beat() { m_beats.fetch_add(1, std::memory_order_relaxed); }
    quint64 count() const { return m_beats.load(std::memory_order_relaxed); }

private:
    std::atomic<quint64> m_beats{0};
};
