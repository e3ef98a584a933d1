/*
 * Sends bytes and messages to stdio streams; a failure is worded from its FsError, then takes the
 * same road as any other problem, as UTF-8 on stderr.
 */
#include "cli/CliOutput.h"

#include "platform/fs/FsError.h"
#include "platform/fs/VisibleName.h"

namespace CliOutput {

void write(FILE *stream, QByteArrayView bytes)
{
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), stream);
}

void printProblem(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    write(stderr, (QStringLiteral("ordwick-sift: ") + text).toUtf8() + '\n');
}

void printFailure(const FsError &error)
{
    QString line;
    // Without a path the line starts at the reason.
    if (!error.path().isEmpty())
        line += visibleName(error.path()) + QStringLiteral(": ");
    line += visibleText(error.reason()) + QStringLiteral(" (error %1)").arg(error.number());
    printProblem(line);
}

} // namespace CliOutput
