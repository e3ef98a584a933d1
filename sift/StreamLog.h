#pragma once

#include "platform/fs/LogTarget.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

// A log written out as it grows, so that a run of any length holds little of it: only
// the latest text is kept back, which is all the summary takes back (chop). For the
// headless driver; there is no caret to show.
class StreamLog : public LogTarget
{
public:
    using Write = std::function<void(QByteArrayView utf8)>;
    // earlierLength is the length of the text already written before this log.
    StreamLog(Write write, qsizetype earlierLength);

    qsizetype length() const override;
    void append(const QString &text) override;
    // Takes back text not yet written, never more.
    void chop(qsizetype count) override;
    void setCaret(qsizetype position) override;

    // Writes out what is kept back.
    void flush();

private:
    Write m_write;
    qsizetype m_written;
    QString m_held;
};
