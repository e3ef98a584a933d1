#pragma once

#include "cli/JsonEvents.h"
#include "cli/SiftArguments.h"
#include "cli/UnixLines.h"

#include <optional>

// Standard output of a run: its log in Unix lines, the JSON objects (--json), or nothing
// (--quiet).
class LogOutput
{
public:
    // afterEarlierText: the log text begins with the joint to a --log file's earlier text.
    LogOutput(const SiftArguments &arguments, const SiftRequest &request, bool afterEarlierText);

    // A piece of the run's log text, as the log file gets it.
    void take(QByteArrayView text);
    // Where the output is JSON, the objects that do not come from the log text.
    JsonEvents *json() { return m_json ? &*m_json : nullptr; }
    // Ends the last log line.
    void finish();

private:
    bool m_quiet;
    UnixLines m_lines;
    std::optional<JsonEvents> m_json;
};
