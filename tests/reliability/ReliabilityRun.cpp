/*
 * Runs a sift and turns its outcome, log and messages into one record that a test can compare. The
 * folder overload of siftAndCheck lists the source into a request and hands it to the request
 * overload, which wraps the run in a SiftInvariant.
 */
#include "ReliabilityRun.h"

#include "SiftTesting.h"

#include "platform/fs/FileListing.h"
#include "platform/fs/FilePattern.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/PosixFileSystem.h"
#include "sift/SiftObserver.h"
#include "sift/StringLog.h"

#include <QTest>

namespace {

class MessageRecorder : public SiftObserver
{
public:
    void showMessage(const QString &text) override { messages.append(text); }
    QStringList messages;
};

} // namespace

RunRecord runSift(FileSystem &fileSystem, const SiftRequest &request)
{
    StringLog log;
    MessageRecorder observer;
    // The log and observer are declared first, so they outlive the run that is given them.
    SiftRun sift(fileSystem, log, observer);
    RunRecord record;
    const SiftResult result = sift.run(request);
    record.outcome = result.outcome;
    // Without a failure the record's text keeps its default.
    if (result.failure)
        record.failure = result.failure->message();
    record.log = log.text();
    record.messages = observer.messages;
    return record;
}

SiftRequest listedRequest(const QByteArray &source, const QByteArray &destination, bool move,
                          bool overwrite)
{
    return requestFor(listFolderFiles(source, FilePattern()), source, destination, move, overwrite);
}

CheckedRun siftAndCheck(const QByteArray &source, const QByteArray &destination, bool move,
                        bool overwrite, const QList<QByteArray> &extraRoots)
{
    return siftAndCheck(listedRequest(source, destination, move, overwrite), extraRoots);
}

CheckedRun siftAndCheck(const SiftRequest &request, const QList<QByteArray> &extraRoots)
{
    // Must be built before the run, while the disk is still untouched; afterRun() then judges the
    // result.
    const SiftInvariant invariant(request, extraRoots);
    PosixFileSystem fileSystem;
    CheckedRun run;
    run.record = runSift(fileSystem, request);
    run.problems = invariant.afterRun(run.record);
    return run;
}

void addSiftModeColumns(bool withRows)
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("overwrite");
    if (!withRows)
        return;
    for (const SiftMode &mode : siftModes)
        QTest::newRow(mode.name) << mode.move << mode.overwrite;
}

bool longRun()
{
    // Unset or non-numeric text counts as 0, so "yes" leaves the long suite off.
    return qEnvironmentVariableIntValue("ORDWICK_RELIABILITY_LONG") != 0;
}
