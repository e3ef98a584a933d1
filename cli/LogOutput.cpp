/*
 * Hands the run's log text to the JSON events, to the Unix lines or to nobody, as the arguments
 * ask, and writes what they make of it to standard output.
 */
#include "cli/LogOutput.h"

#include "cli/CliOutput.h"

namespace {

void writeOut(QByteArrayView bytes)
{
    CliOutput::write(stdout, bytes);
}

} // namespace

LogOutput::LogOutput(const SiftArguments &arguments, const SiftRequest &request,
                     bool afterEarlierText)
    : m_quiet(arguments.quiet), m_lines(writeOut, afterEarlierText)
{
    if (arguments.json)
        m_json.emplace(request, writeOut);
}

void LogOutput::take(QByteArrayView text)
{
    // JSON wins over quiet.
    if (m_json)
        m_json->take(text);
    else if (!m_quiet)
        m_lines.take(text);
}

void LogOutput::finish()
{
    if (!m_json && !m_quiet)
        m_lines.finish();
}
