#pragma once

#include <QtGlobal>

#include <functional>

// Who hears, on this thread, how far the copy of a file's bytes has come. The copy
// loop reports after every step; a run installs one for as long as it lasts.
class CopyProgress
{
public:
    // copied of total bytes of the file now being copied.
    using Report = std::function<void(qint64 copied, qint64 total)>;

    explicit CopyProgress(Report report);
    ~CopyProgress();
    CopyProgress(const CopyProgress &) = delete;
    CopyProgress &operator=(const CopyProgress &) = delete;

    static bool isHeard();
    static void report(qint64 copied, qint64 total);

private:
    Report m_report;
    CopyProgress *m_outer;
};
