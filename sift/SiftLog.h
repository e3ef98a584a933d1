#pragma once

#include <QString>

#include <vector>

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
    void logFolderCreated(const QString &probe);
    void logPlaced(const QString &source, const QString &letterFolder);
    void logOverwritten(const QString &source, const QString &letterFolder);
    void logSkipped(const QString &source, const QString &letterFolder);
    // The same entries for native names, each shown as visibleName shows it.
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

    // Holds back what is written from here on: the entry of a move left unfinished and all
    // after it, until release. Each call marks where one such move's entries begin.
    void holdFromHere();
    // The first finished of the marked moves are done: what was written before the next
    // mark is let through, the rest (moves taken back, and what came after them) dropped.
    void release(qsizetype finished);

private:
    void write(const QString &text);
    template <typename Name>
    void appendEntry(QStringView head, const Name &source, QStringView middle, const Name &folder,
                     QStringView tail);
    void appendCounter(QStringView label, qint64 count);

    LogTarget &m_target;
    QString m_line; // each entry is built here, in the room the last one left
    QString m_held;
    std::vector<qsizetype> m_marks; // where in m_held each unfinished move's entries begin
};
