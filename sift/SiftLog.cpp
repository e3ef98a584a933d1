/*
 * Turns what happens to files and folders during a run into lines of text and appends them to a
 * LogTarget. Entries are put together in m_line and go out whole through write, each bringing its
 * own line break. The summary has to come last: it ends by cutting two characters, so the log
 * stops without a final break, and the separator of the next run builds on that.
 */
#include "sift/SiftLog.h"

#include "platform/fs/LogTarget.h"
#include "platform/fs/VisibleName.h"
#include "sift/SiftTally.h"

namespace {

const QStringView lineBreak = u"\r\n";

} // namespace

SiftLog::SiftLog(LogTarget &target) : m_target(target) {}

void SiftLog::logRunStart()
{
    // An empty log gets no separator. Otherwise the first CR LF ends the line the summary left
    // open and the second makes the empty line.
    if (m_target.length() > 0)
        m_target.append(QStringLiteral("\r\n\r\n"));
}

void SiftLog::logFolderCreated(const QByteArray &probe)
{
    m_line.resize(0);
    m_line.append(u"[+] Folder => ");
    appendVisibleName(m_line, probe);
    m_line.append(lineBreak);
    write(m_line);
}

void SiftLog::logPlaced(const QByteArray &source, const QByteArray &letterFolder)
{
    appendEntry(u"[+] ", source, u" => ", letterFolder, u"\r\n");
}

void SiftLog::logOverwritten(const QByteArray &source, const QByteArray &letterFolder)
{
    appendEntry(u"[+] ", source, u" => ", letterFolder, u" (overwritten)\r\n");
}

void SiftLog::logSkipped(const QByteArray &source, const QByteArray &letterFolder)
{
    appendEntry(u"[!] ", source, u" exists => ", letterFolder, u" (skipped)\r\n");
}

void SiftLog::logRenamed(const QByteArray &source, const QByteArray &placed)
{
    appendEntry(u"[+] ", source, u" => ", placed, u" (renamed)\r\n");
}

void SiftLog::logIdentical(const QByteArray &source, const QByteArray &standing, bool removed)
{
    appendEntry(u"[!] ", source, u" exists => ", standing,
                removed ? u" (identical, source deleted)\r\n" : u" (identical)\r\n");
}

void SiftLog::logCaretToEnd()
{
    // The 2 is the length of lineBreak: a log of 40 characters puts the caret at 38. With fewer
    // than two characters the position stays at 0 instead of going negative.
    m_target.setCaret(qMax<qsizetype>(0, m_target.length() - 2));
}

void SiftLog::logSummary(const SiftTally &tally)
{
    m_target.append(QStringLiteral("\r\n--[Ordwick Summary]--\r\n\r\n"));
    appendCounter(u" Files moved: ", tally.moved);
    appendCounter(u" Files copied: ", tally.copied);
    appendCounter(u" Files skipped: ", tally.skipped);
    appendCounter(u" Files overwritten: ", tally.overwritten);
    appendCounter(u" Folders created: ", tally.foldersCreated);
    // With all counters zero this cuts into the banner's own two breaks, leaving one.
    m_target.chop(2);
}

void SiftLog::logInterrupted(const QString &cause)
{
    // Like every log line, it reads the same in every language.
    QString line = QStringLiteral("[!] Interrupted (%1)").arg(cause);
    line.append(lineBreak);
    write(line);
}

// The tail must end in CR LF, as neither this nor write adds one.
void SiftLog::appendEntry(QStringView head, const QByteArray &source, QStringView middle,
                          const QByteArray &folder, QStringView tail)
{
    m_line.resize(0);
    m_line.append(head);
    appendVisibleName(m_line, source);
    m_line.append(middle);
    appendVisibleName(m_line, folder);
    m_line.append(tail);
    write(m_line);
}

void SiftLog::appendCounter(QStringView label, qint64 count)
{
    // A count of 3 moved files gives " Files moved: 3"; a zero leaves no line at all.
    if (count == 0)
        return;
    QString line = label.toString();
    line.append(QString::number(count)).append(lineBreak);
    m_target.append(line);
}

void SiftLog::logHeld(QStringView entries)
{
    // These entries carry their line breaks already, so they go in unchanged.
    m_target.append(entries.toString());
}

void SiftLog::write(const QString &text)
{
    m_target.append(text);
}
