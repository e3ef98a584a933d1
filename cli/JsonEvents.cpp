#include "cli/JsonEvents.h"

#include "cli/JsonText.h"
#include "platform/fs/NumberedName.h"
#include "platform/fs/VisibleName.h"
#include "sift/SiftPaths.h"

#include <initializer_list>
#include <utility>

namespace {

// How many names past the cursor an entry is looked for: entries follow the names one by
// one, so this only bounds the search for a line that names no file.
constexpr qsizetype lookAhead = 256;

QByteArray field(const char *name, const QByteArray &value)
{
    return QByteArray(",\"") + name + "\":" + value;
}

// The name in folder that shownPath shows: name itself or one of its numbered names, the
// number read from the " (N)" parts of the text (a name may hold such parts of its own).
std::optional<QByteArray> shownName(const QByteArray &folder, const QByteArray &name,
                                    QStringView shownPath)
{
    if (visibleName(folder + name) == shownPath)
        return name;
    for (qsizetype open = shownPath.indexOf(u" ("); open >= 0;
         open = shownPath.indexOf(u" (", open + 1)) {
        const qsizetype close = shownPath.indexOf(u')', open);
        bool ok = false;
        const int n = close < 0 ? 0 : shownPath.sliced(open + 2, close - open - 2).toInt(&ok);
        if (!ok || n < 1)
            continue;
        const QByteArray numbered = NumberedName::numbered(name, n);
        if (visibleName(folder + numbered) == shownPath)
            return numbered;
    }
    return std::nullopt;
}

// The part of tail between head and one of the ends, and which end it was.
std::optional<std::pair<QStringView, int>> between(QStringView tail, QStringView head,
                                                   std::initializer_list<QStringView> ends)
{
    if (!tail.startsWith(head))
        return std::nullopt;
    int which = 0;
    for (QStringView end : ends) {
        if (tail.size() >= head.size() + end.size() && tail.endsWith(end))
            return std::pair(tail.sliced(head.size(), tail.size() - head.size() - end.size()),
                             which);
        ++which;
    }
    return std::nullopt;
}

} // namespace

JsonEvents::JsonEvents(const SiftRequest &request, Write write)
    : m_request(request), m_write(std::move(write)),
      m_base(SiftPaths::destinationBase(request.destinationFolder))
{
}

void JsonEvents::send(const QByteArray &object)
{
    m_write(QByteArray(object).append("}\n"));
}

void JsonEvents::preview()
{
    send("{\"action\":\"preview\"");
}

void JsonEvents::take(QByteArrayView text)
{
    m_pending.append(text);
    qsizetype start = 0;
    for (qsizetype end; (end = m_pending.indexOf("\r\n", start)) >= 0; start = end + 2)
        line(QString::fromUtf8(QByteArrayView(m_pending).sliced(start, end - start)));
    m_pending.remove(0, start);
}

void JsonEvents::line(const QString &text)
{
    if (text == u"--[Ordwick Summary]--")
        m_inSummary = true;
    // The summary and the interrupted line are written from the run's result instead.
    if (m_inSummary || text.isEmpty() || text.startsWith(u"[!] Interrupted ("))
        return;
    if (text.startsWith(u"[+] Folder => ") && folderLine(text.mid(14)))
        return;
    if ((text.startsWith(u"[+] ") || text.startsWith(u"[!] ")) && entryLine(text))
        return;
    send("{\"action\":\"note\"" + field("text", JsonText::textString(text)));
}

bool JsonEvents::folderLine(const QString &shown)
{
    const qsizetype end = qMin(m_request.names.size(), m_cursor + lookAhead);
    for (qsizetype i = m_cursor; i < end; ++i) {
        const SiftPaths paths = SiftPaths::forName(m_base, m_request.names.at(i));
        if (visibleName(paths.probe) == shown) {
            send("{\"action\":\"mkdir\"" +
                 field("destination", JsonText::bytesString(paths.letterFolderPath)));
            return true;
        }
    }
    return false;
}

bool JsonEvents::entryLine(const QString &text)
{
    const QStringView rest = QStringView(text).mid(4);
    const qsizetype end = qMin(m_request.names.size(), m_cursor + lookAhead);
    for (qsizetype i = m_cursor; i < end; ++i) {
        const QByteArray name = m_request.names.at(i);
        const QByteArray source = SiftPaths::joinPath(m_request.sourceFolder, name);
        const QString shownSource = visibleName(source) + u' ';
        if (!rest.startsWith(shownSource))
            continue;
        m_cursor = i + 1;
        const QByteArray folder = SiftPaths::forName(m_base, name).letterFolder;
        const QString shownFolder = visibleName(folder);
        const QStringView tail = rest.mid(shownSource.size());
        const QByteArray names = field("source", JsonText::bytesString(source)) +
                                 field("destination", JsonText::bytesString(folder + name));
        const char *placed = m_request.move ? "{\"action\":\"move\"" : "{\"action\":\"copy\"";
        const bool placedLine = text.startsWith(u"[+] ");
        if (placedLine && tail == QStringLiteral("=> ") + shownFolder)
            send(placed + names);
        else if (placedLine &&
                 tail == QStringLiteral("=> ") + shownFolder + QStringLiteral(" (overwritten)"))
            send(placed + names + ",\"replaced\":true");
        else if (!placedLine &&
                 tail == QStringLiteral("exists => ") + shownFolder + QStringLiteral(" (skipped)"))
            send("{\"action\":\"skip\",\"reason\":\"exists\"" + names);
        else if (!clashLine(text, source, folder, name))
            send("{\"action\":\"note\"" + field("source", JsonText::bytesString(source)) +
                 field("text", JsonText::textString(text)));
        return true;
    }
    return false;
}

bool JsonEvents::clashLine(const QString &text, const QByteArray &source, const QByteArray &folder,
                           const QByteArray &name)
{
    const QStringView tail = QStringView(text).mid(4 + visibleName(source).size() + 1);
    const QByteArray sourceField = field("source", JsonText::bytesString(source));
    if (text.startsWith(u"[+] ")) {
        const auto shown = between(tail, u"=> ", {u" (renamed)"});
        const auto placed = shown ? shownName(folder, name, shown->first) : std::nullopt;
        if (!placed || *placed == name)
            return false;
        send((m_request.move ? "{\"action\":\"move\"" : "{\"action\":\"copy\"") + sourceField +
             field("destination", JsonText::bytesString(folder + *placed)) + ",\"renamed\":true");
        return true;
    }
    const auto shown =
        between(tail, u"exists => ", {u" (identical)", u" (identical, source deleted)"});
    if (!shown)
        return false;
    // The letter folder alone stands for the file of the source's own name.
    const auto standing = shown->first == visibleName(folder)
                              ? std::optional<QByteArray>(name)
                              : shownName(folder, name, shown->first);
    if (!standing)
        return false;
    send("{\"action\":\"skip\",\"reason\":\"identical\"" + sourceField +
         field("destination", JsonText::bytesString(folder + *standing)) +
         (shown->second == 1 ? ",\"sourceDeleted\":true" : ",\"sourceDeleted\":false"));
    return true;
}

void JsonEvents::failure(const FsError &error)
{
    send("{\"action\":\"failure\"" + field("path", JsonText::bytesString(error.path())) +
         ",\"failure\":{\"number\":" + QByteArray::number(error.number()) +
         field("reason", JsonText::textString(error.reason())) + '}');
}

void JsonEvents::interrupted(const QString &cause)
{
    send("{\"action\":\"interrupted\"" + field("signal", JsonText::textString(cause)));
}

void JsonEvents::summary(Outcome outcome, const SiftTally &tally)
{
    const char *outcomes[] = {"completed", "failed", "interrupted", "no-files"};
    send("{\"action\":\"summary\",\"outcome\":\"" + QByteArray(outcomes[int(outcome)]) + '"' +
         field("moved", QByteArray::number(tally.moved)) +
         field("copied", QByteArray::number(tally.copied)) +
         field("skipped", QByteArray::number(tally.skipped)) +
         field("overwritten", QByteArray::number(tally.overwritten)) +
         field("folders", QByteArray::number(tally.foldersCreated)));
}
