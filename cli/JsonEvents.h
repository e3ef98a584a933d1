#pragma once

#include "platform/fs/FsError.h"
#include "sift/SiftRequest.h"
#include "sift/SiftTally.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

// The run's log as JSON Lines: one object per action, the summary last. It reads the log
// text the run writes, entry by entry, and takes each name's bytes from the request (the
// entries come in the order of its names), so a name that is not UTF-8 keeps its bytes
// (JsonText's escape) where the log line shows U+FFFD.
//   {"action":"preview"}
//   {"action":"mkdir","destination":"DEST/A"}
//   {"action":"move","source":"SRC/apple","destination":"DEST/A/apple"}
//   {"action":"copy","source":"SRC/b","destination":"DEST/B/b","replaced":true}
//   {"action":"skip","reason":"exists","source":"SRC/c","destination":"DEST/C/c"}
//   {"action":"note","text":"[?] a log line of another kind"}
//   {"action":"failure","path":"DEST/C","failure":{"number":58,"reason":"..."}}
//   {"action":"interrupted","signal":"SIGINT"}
//   {"action":"summary","outcome":"completed","moved":1,"copied":0,"skipped":0,
//    "overwritten":0,"folders":1}
class JsonEvents
{
public:
    using Write = std::function<void(QByteArrayView)>;
    enum class Outcome
    {
        Completed,
        Failed,
        Interrupted,
        NoFiles
    };

    JsonEvents(const SiftRequest &request, Write write);

    void preview();
    // A piece of the log text, UTF-8 with CR LF line ends.
    void take(QByteArrayView text);
    void failure(const FsError &error);
    void interrupted(const QString &cause);
    void summary(Outcome outcome, const SiftTally &tally);

private:
    void line(const QString &text);
    bool folderLine(const QString &shown);
    bool entryLine(const QString &text);
    void send(const QByteArray &object);

    const SiftRequest &m_request;
    Write m_write;
    QByteArray m_base;
    QByteArray m_pending;   // the start of a line not yet ended
    qsizetype m_cursor = 0; // the first name no entry has named yet
    bool m_inSummary = false;
};
