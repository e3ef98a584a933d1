#pragma once

#include "platform/fs/LogTarget.h"

#include <QString>

// A log kept in a plain string, for the headless driver and for tests.
class StringLog : public LogTarget
{
public:
    explicit StringLog(const QString &text = QString());

    qsizetype length() const override;
    void append(const QString &text) override;
    void chop(qsizetype count) override;
    void setCaret(qsizetype position) override;

    const QString &text() const { return m_text; }
    qsizetype caret() const { return m_caret; }

private:
    QString m_text;
    qsizetype m_caret = 0;
};
