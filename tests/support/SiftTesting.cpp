/*
 * Builds the request, the summary lines and the failure text that tests hold a sift run against.
 */
#include "SiftTesting.h"

#include "platform/fs/AppInfo.h"

SiftRequest requestFor(const NameList &names, const QByteArray &source,
                       const QByteArray &destination, bool move, bool overwrite)
{
    SiftRequest request;
    request.names = names;
    request.sourceFolder = source;
    request.destinationFolder = destination;
    request.move = move;
    request.overwrite = overwrite;
    request.maskText = QStringLiteral("*.*");
    return request;
}

QStringList summary(const QStringList &counterLines)
{
    // Blank lines stand on both sides of the title, so one counter line gives four entries.
    return QStringList{QString(), QStringLiteral("--[Ordwick Summary]--"), QString()} +
           counterLines;
}

QString failureMessage(int number)
{
    // arg() fills the lowest marker left: the number takes %1, then the address %2.
    return QStringLiteral("Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # "
                          "and a brief description of what you were doing when the error "
                          "occurred.")
        .arg(number)
        .arg(supportEmail());
}
