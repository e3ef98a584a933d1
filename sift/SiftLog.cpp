#include "sift/SiftLog.h"

#include "platform/LogTarget.h"
#include "sift/SiftTally.h"

namespace {
const QStringView lineBreak = u"\r\n";
}

SiftLog::SiftLog(LogTarget &target) : m_target(target) {}

void SiftLog::logRunStart()
{
    if (m_target.length() > 0)
        m_target.append(QStringLiteral("\r\n\r\n"));
}

void SiftLog::logFolderCreated(const QString &probe)
{
    const QStringView head = u"[+] Folder => ";
    QString line;
    line.reserve(head.size() + probe.size() + lineBreak.size());
    line.append(head).append(probe).append(lineBreak);
    write(line);
}

void SiftLog::logPlaced(const QString &source, const QString &letterFolder)
{
    appendEntry(u"[+] ", source, u" => ", letterFolder, u"\r\n");
}

void SiftLog::logOverwritten(const QString &source, const QString &letterFolder)
{
    appendEntry(u"[+] ", source, u" => ", letterFolder, u" (overwritten)\r\n");
}

void SiftLog::logSkipped(const QString &source, const QString &letterFolder)
{
    appendEntry(u"[!] ", source, u" exists => ", letterFolder, u" (skipped)\r\n");
}

void SiftLog::logCaretToEnd()
{
    if (!m_marks.empty())
        return; // put there once the entries held are let through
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
    m_target.chop(2);
}

void SiftLog::appendEntry(QStringView head, const QString &source, QStringView middle,
                          const QString &folder, QStringView tail)
{
    QString line;
    line.reserve(head.size() + source.size() + middle.size() + folder.size() + tail.size());
    line.append(head).append(source).append(middle).append(folder).append(tail);
    write(line);
}

void SiftLog::appendCounter(QStringView label, qint64 count)
{
    if (count == 0)
        return;
    QString line = label.toString();
    line.append(QString::number(count)).append(lineBreak);
    m_target.append(line);
}

void SiftLog::holdFromHere()
{
    m_marks.push_back(m_held.size());
}

void SiftLog::release(qsizetype finished)
{
    if (m_marks.empty())
        return;
    const qsizetype end =
        finished < qsizetype(m_marks.size()) ? m_marks[size_t(finished)] : m_held.size();
    if (end > 0)
        m_target.append(m_held.first(end));
    m_held.clear();
    m_marks.clear();
    logCaretToEnd();
}

void SiftLog::write(const QString &text)
{
    if (m_marks.empty())
        m_target.append(text);
    else
        m_held.append(text);
}
