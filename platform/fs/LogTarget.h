#pragma once

#include <QString>

// Where the run log lives: the log box of the window, or a plain string. Appending
// costs what is appended, never the whole text.
class LogTarget
{
public:
    virtual ~LogTarget() = default;

    virtual qsizetype length() const = 0;
    virtual void append(const QString &text) = 0;
    // Removes the last count characters.
    virtual void chop(qsizetype count) = 0;
    // Puts the caret at position and scrolls it into view.
    virtual void setCaret(qsizetype position) = 0;
};
