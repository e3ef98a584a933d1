#pragma once

#include "sift/SiftObserver.h"
#include "sift/SiftRequest.h"

#include <QElapsedTimer>

#include <vector>

// --progress: one line on a terminal, drawn over and over in place: the files and bytes
// done of the total, the rate and the time left. It is wiped once the run ends, so the
// failure line (if any) and the shell's prompt come where it stood. Without a terminal
// it draws nothing: a file or a pipe would get a line per update. It is the run's
// observer either way.
class ProgressLine : public SiftObserver
{
public:
    // Draws on fd when asked to and fd is a terminal.
    ProgressLine(const SiftRequest &request, bool asked, int fd);

    void showMessage(const QString &text) override;
    void runStarted(qsizetype fileCount) override;
    void fileStarting(qsizetype index) override;
    void fileProgress(qint64 copied, qint64 total) override;
    void runFinished() override;
    // Wipes the line; the next update draws it again.
    void clear();
    // The message the run showed last, if any: the tool tells it after the run, but for a
    // failure, whose own line says more.
    const QString &message() const { return m_message; }

private:
    void draw(bool now);

    const SiftRequest &m_request;
    int m_fd;
    bool m_shown = false; // a line stands on the terminal
    bool m_enabled;
    std::vector<qint64> m_before; // the bytes of the files before each, and all of them last
    qsizetype m_index = 0;
    qint64 m_copied = 0;
    QElapsedTimer m_clock;
    qint64 m_drawnAt = -1;
    QString m_message;
};
