/*
 * Turns the run's log text back into events and writes each as one JSON object. take() joins the
 * pieces and cuts them into lines, line() sorts these by their beginning, and folderLine() and
 * entryLine() look up the name a line shows in the request, from a cursor that only moves forward.
 * Events that are not read from the log have methods of their own, and everything goes out through
 * send(). The summary flag is never reset, so an object serves one run.
 */
#include "cli/JsonEvents.h"

#include "cli/JsonText.h"
#include "platform/fs/VisibleName.h"
#include "sift/SiftPaths.h"

#include <utility>

namespace {

// How many names past the cursor an entry is looked for: entries follow the names one by
// one, so this only bounds the search for a line that names no file.
constexpr qsizetype lookAhead = 256;

// Begins with a comma, so another member must stand before it. The value goes in as it is and must
// already be JSON.
QByteArray field(const char *name, const QByteArray &value)
{
    return QByteArray(",\"") + name + "\":" + value;
}

} // namespace

// The request is kept by reference and must outlive this object.
JsonEvents::JsonEvents(const SiftRequest &request, Write write)
    : m_request(request), m_write(std::move(write)),
      m_base(SiftPaths::destinationBase(request.destinationFolder))
{
}

// Takes the object without its closing brace, which is added here; callers can thus go on
// appending fields.
void JsonEvents::send(const QByteArray &object)
{
    m_write(QByteArray(object).append("}\n"));
}

void JsonEvents::preview()
{
    send("{\"action\":\"preview\"");
}

// Pieces may end anywhere, even between CR and LF or inside a UTF-8 character: only whole lines
// are decoded, and the rest waits in m_pending for the next piece.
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
    // The summary and the interrupted line are told from the run's result instead.
    if (m_inSummary || text.isEmpty() || text.startsWith(u"[!] Interrupted ("))
        return;
    // A folder line also begins with "[+] ", so it is tried before the entries; 14 is the length
    // of its prefix. A line that fits no name falls through to the note below.
    if (text.startsWith(u"[+] Folder => ") && folderLine(text.mid(14)))
        return;
    if ((text.startsWith(u"[+] ") || text.startsWith(u"[!] ")) && entryLine(text))
        return;
    send("{\"action\":\"note\"" + field("text", JsonText::textString(text)));
}

// Leaves the cursor alone, as the entry of the file that needed the folder is still to come and
// must find the same name.
bool JsonEvents::folderLine(const QString &shown)
{
    // With the cursor at 10, names 10 to 265 are tried, or fewer where the list ends sooner.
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
        // The space ends the path, so that "SRC/a" is not found in a line about "SRC/ab".
        const QString shownSource = visibleName(source) + u' ';
        if (!rest.startsWith(shownSource))
            continue;
        // Names passed over are not looked at again, which keeps the search short for the lines
        // that follow.
        m_cursor = i + 1;
        const QByteArray folder = SiftPaths::forName(m_base, name).letterFolder;
        const QString shownFolder = visibleName(folder);
        const QStringView tail = rest.mid(shownSource.size());
        const QByteArray names = field("source", JsonText::bytesString(source)) +
                                 field("destination", JsonText::bytesString(folder + name));
        const char *placed = m_request.move ? "{\"action\":\"move\"" : "{\"action\":\"copy\"";
        const bool placedLine = text.startsWith(u"[+] ");
        // The whole rest of the line must fit one of the known forms. Any other wording still
        // names the file, so it becomes a note with its source.
        if (placedLine && tail == QStringLiteral("=> ") + shownFolder)
            send(placed + names);
        else if (placedLine &&
                 tail == QStringLiteral("=> ") + shownFolder + QStringLiteral(" (overwritten)"))
            send(placed + names + ",\"replaced\":true");
        else if (!placedLine &&
                 tail == QStringLiteral("exists => ") + shownFolder + QStringLiteral(" (skipped)"))
            send("{\"action\":\"skip\",\"reason\":\"exists\"" + names);
        else
            send("{\"action\":\"note\"" + field("source", JsonText::bytesString(source)) +
                 field("text", JsonText::textString(text)));
        return true;
    }
    return false;
}

void JsonEvents::failure(const FsError &error)
{
    // The inner object is closed here, the outer one by send().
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
    // Indexed by the value of Outcome, so the words must stay in the order of that enum.
    const char *outcomes[] = {"completed", "failed", "interrupted", "no-files"};
    send("{\"action\":\"summary\",\"outcome\":\"" + QByteArray(outcomes[int(outcome)]) + '"' +
         field("moved", QByteArray::number(tally.moved)) +
         field("copied", QByteArray::number(tally.copied)) +
         field("skipped", QByteArray::number(tally.skipped)) +
         field("overwritten", QByteArray::number(tally.overwritten)) +
         field("folders", QByteArray::number(tally.foldersCreated)));
}
