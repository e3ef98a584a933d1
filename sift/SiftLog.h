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
    void logRunStart();
    // The entries of a run, each native name shown as visibleName shows it.
    void logFolderCreated(const QByteArray &probe);
    void logPlaced(const QByteArray &source, const QByteArray &letterFolder);
    void logOverwritten(const QByteArray &source, const QByteArray &letterFolder);
    void logSkipped(const QByteArray &source, const QByteArray &letterFolder);
    // A file kept beside the one of its name, under the numbered name placed (a path).
    void logRenamed(const QByteArray &source, const QByteArray &placed);
    // A file whose name holds the same bytes, left out (with removed: its source deleted);
    // standing is its letter folder, or the numbered name's path that holds them.
    void logIdentical(const QByteArray &source, const QByteArray &standing, bool removed);
    // Puts the caret at the end of the last entry, just before its line break.
    void logCaretToEnd();
    // The banner, one line for each counter that is not zero, then the last line break
    // is trimmed away.
    void logSummary(const SiftTally &tally);
    // The last line of a run asked to stop, ending in its line break as after a failure:
    // "[!] Interrupted (SIGINT)", cause naming what asked.
    void logInterrupted(const QString &cause);

    // Entries written earlier into another log (held back while a move was pending).
    void logHeld(QStringView entries);

private:
    void write(const QString &text);
    void appendEntry(QStringView head, const QByteArray &source, QStringView middle,
                     const QByteArray &folder, QStringView tail);
    void appendCounter(QStringView label, qint64 count);

    LogTarget &m_target;
    QString m_line; // each entry is built here, in the room the last one left
};
