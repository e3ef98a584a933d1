#pragma once

#include <QString>

class LogTarget;
struct SiftTally;

// The entries a run writes into the log, CR LF after each. Everything is appended at
// the end, so whatever the log already holds stays in front.
class SiftLog
{
public:
    explicit SiftLog(LogTarget &target);

    // Separates this run from the text already there by one empty line (two after a run
    // that failed and so still ends in a line break).
    void LogRunStart();
    void LogFolderCreated(const QString &probe);
    void LogPlaced(const QString &source, const QString &letterFolder);
    void LogOverwritten(const QString &source, const QString &letterFolder);
    void LogSkipped(const QString &source, const QString &letterFolder);
    // Puts the caret at the end of the last entry, just before its line break.
    void LogCaretToEnd();
    // The banner, one line for each counter that is not zero, then the last line break
    // is trimmed away.
    void LogSummary(const SiftTally &tally);

private:
    void appendEntry(QStringView head, const QString &source, QStringView middle,
                     const QString &folder, QStringView tail);
    void appendCounter(QStringView label, qint64 count);

    LogTarget &m_target;
};
