#include "cli/SiftCommand.h"

#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonEvents.h"
#include "cli/LogOutput.h"
#include "cli/ProgressLine.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FileListing.h"
#include "platform/fs/FilePattern.h"
#include "platform/fs/FsError.h"
#include "platform/fs/LogFile.h"
#include "platform/fs/PosixFileSystem.h"
#include "platform/fs/VisibleName.h"
#include "sift/SiftRun.h"
#include "sift/StreamLog.h"
#include "sift/SystemFolders.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using CliOutput::printFailure;
using CliOutput::printProblem;

// The two empty lines a run's log begins with after earlier text.
const QByteArrayView runJoint = "\r\n\r\n";

// The signal that asked the run to stop, 0 while none has. Lock-free, so a handler may
// set it; the run looks at it before each file.
std::atomic<int> interruption{0};
static_assert(std::atomic<int>::is_always_lock_free);

void noteInterruption(int signalNumber)
{
    // The first one counts: a later one finds the run ending already, and it goes on ending.
    int none = 0;
    interruption.compare_exchange_strong(none, signalNumber, std::memory_order_relaxed);
}

// From here on SIGINT, SIGTERM and SIGHUP end the run cleanly instead of the program at
// once. Calls they cut short are restarted (the file layer also retries them), so
// standard output and the log file see no EINTR.
void catchInterruptions()
{
    const int caught[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action = {};
    action.sa_handler = noteInterruption;
    // One handler at a time: the first signal is the one noted.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : caught)
        sigaddset(&action.sa_mask, signalNumber);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : caught)
        ::sigaction(signalNumber, &action, nullptr);
}

SiftRequest requestFor(const SiftArguments &arguments)
{
    SiftRequest request;
    request.sourceFolder = arguments.from;
    request.destinationFolder = arguments.to;
    request.overwrite = arguments.conflict == SiftArguments::Conflict::Overwrite;
    request.renameOnConflict = arguments.conflict == SiftArguments::Conflict::Rename;
    request.move = !arguments.copy;
    request.maskText = arguments.mask;
    request.skipIdentical = arguments.skipIdentical;
    request.removeIdentical = arguments.removeIdentical;
    request.dryRun = arguments.dryRun;
    request.backup = arguments.backup;
    // A preview writes no journal, as it writes no log file.
    if (arguments.journal && !arguments.dryRun)
        request.journalPath = *arguments.journal;
    return request;
}

// The first line of a preview.
void announcePreview(const SiftArguments &arguments, LogOutput &output)
{
    if (!arguments.dryRun)
        return;
    if (output.json())
        output.json()->preview();
    else if (!arguments.quiet)
        CliOutput::write(stdout, QCoreApplication::translate(
                                     "OrdwickSift", "Preview: nothing is changed on disk.\n")
                                     .toUtf8());
}

JsonEvents::Outcome jsonOutcome(SiftOutcome outcome)
{
    switch (outcome) {
    case SiftOutcome::Completed:
        return JsonEvents::Outcome::Completed;
    case SiftOutcome::Interrupted:
        return JsonEvents::Outcome::Interrupted;
    case SiftOutcome::NoFiles:
        return JsonEvents::Outcome::NoFiles;
    default:
        return JsonEvents::Outcome::Failed;
    }
}

int statusFor(const SiftResult &result)
{
    switch (result.outcome) {
    case SiftOutcome::Completed:
        return ExitStatus::Sifted;
    case SiftOutcome::Interrupted:
        return ExitStatus::SignalBase + result.interruption;
    case SiftOutcome::NoFiles:
        return ExitStatus::NoFiles;
    default:
        return ExitStatus::Failed;
    }
}

// What the run ends with besides its log: the failure line, and in JSON its object and
// the summary.
void reportEnd(const SiftResult &result, const std::optional<FsError> &failure, LogOutput &output)
{
    if (failure)
        printFailure(*failure);
    if (JsonEvents *json = output.json()) {
        if (failure)
            json->failure(*failure);
        if (result.outcome == SiftOutcome::Interrupted)
            json->interrupted(SiftRun::interruptionCause(result.interruption));
        json->summary(failure ? JsonEvents::Outcome::Failed : jsonOutcome(result.outcome),
                      result.tally);
    }
}

// Folders of the operating system are refused before anything is opened or listed.
bool refusesToStart(const SiftArguments &arguments)
{
    for (const QByteArray *folder : {&arguments.from, &arguments.to}) {
        if (const QString refusal = SystemFolders::refusal(*folder); !refusal.isEmpty()) {
            printProblem(refusal);
            return true;
        }
    }
    return false;
}

// The log file and the listing, before anything is sifted. Throws FsError.
struct Prepared
{
    std::optional<LogFile> logFile;
    SiftRequest request;
    // The earlier text keeps its bytes; its length is counted as the text it reads as.
    qsizetype earlierLength = 0;
};

// The log file is opened first, so that one that cannot be read stops the run before
// anything is sifted; the file for this run's text is made only once there are files,
// and only after the listing, which must not see it. A preview leaves it alone.
void prepare(const SiftArguments &arguments, Prepared &prepared)
{
    prepared.request = requestFor(arguments);
    if (arguments.logFile && !arguments.dryRun) {
        prepared.logFile.emplace(*arguments.logFile);
        QStringDecoder decoder(QStringDecoder::Utf8);
        prepared.logFile->copyEarlier([&](QByteArrayView piece) {
            prepared.earlierLength += QString(decoder(piece)).size();
        });
        prepared.earlierLength += QString(decoder(QByteArrayView())).size();
    }
    // A journal is never taken over, as its run could then not be undone: one standing
    // under the name stops the run before anything is listed.
    const QByteArray &journal = prepared.request.journalPath;
    if (struct stat status; !journal.isEmpty() && ::lstat(journal.constData(), &status) == 0)
        throw errnoError(EEXIST, journal, PathKind::File,
                         QCoreApplication::translate("JournalFile", "cannot make the journal"));
    prepared.request.names = listFolderFiles(arguments.from, FilePattern(arguments.mask));
    // Until now a signal had nothing to leave half done.
    catchInterruptions();
    if (prepared.logFile && !prepared.request.names.isEmpty())
        prepared.logFile->begin();
}

int reportNoFiles(const SiftArguments &arguments, LogOutput &output)
{
    printProblem(visibleName(arguments.from) + QStringLiteral(": ") +
                 QCoreApplication::translate("OrdwickSift", "no files match the mask (%1)")
                     .arg(visibleText(arguments.mask)));
    if (output.json())
        output.json()->summary(JsonEvents::Outcome::NoFiles, SiftTally());
    return ExitStatus::NoFiles;
}

// The run itself: its result, and the failure it ended with, if any.
std::pair<SiftResult, std::optional<FsError>> sift(const SiftRequest &request, LogTarget &log,
                                                   ProgressLine &progress)
{
    try {
        PosixFileSystem fileSystem;
        SiftRun run(fileSystem, log, progress);
        run.watchInterruption(&interruption);
        SiftResult result = run.run(request);
        return {result, result.failure};
    } catch (const FsError &error) {
        SiftResult result;
        result.outcome = SiftOutcome::Failed;
        return {result, error};
    }
}

// Standard output must have taken every line; the log file gets this run's text.
int finishOutputs(int status, std::optional<LogFile> &logFile,
                  std::optional<FsError> &logFileFailure)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printFailure(
            errnoError(errno, QByteArray(), PathKind::File,
                       QCoreApplication::translate("OrdwickSift", "cannot write standard output")));
        status = ExitStatus::Failed;
    }
    if (logFile && !logFileFailure) {
        try {
            logFile->commit(runJoint);
        } catch (const FsError &error) {
            logFileFailure = error;
        }
    }
    if (logFileFailure) {
        printFailure(*logFileFailure);
        return ExitStatus::Failed;
    }
    return status;
}

} // namespace

int runSift(const SiftArguments &arguments)
{
    if (refusesToStart(arguments))
        return ExitStatus::Failed;
    Prepared prepared;
    try {
        prepare(arguments, prepared);
    } catch (const FsError &error) {
        printFailure(error);
        return ExitStatus::Failed;
    }
    std::optional<LogFile> &logFile = prepared.logFile;
    const SiftRequest &request = prepared.request;

    LogOutput output(arguments, request, prepared.earlierLength > 0);
    announcePreview(arguments, output);
    if (request.names.isEmpty())
        return reportNoFiles(arguments, output);

    // The log goes to standard output and, while it can, beside the log file, which
    // gets it at the end; a log file that fails is reported then and left as it was.
    // Where the log lines and the progress line share a terminal, the progress line makes
    // way for the lines, and is drawn again after them.
    ProgressLine progress(request, arguments.progress, STDERR_FILENO);
    const bool sharedTerminal = arguments.progress && ::isatty(STDOUT_FILENO) == 1;
    std::optional<FsError> logFileFailure;
    StreamLog log(
        [&](QByteArrayView bytes) {
            if (sharedTerminal)
                progress.clear();
            output.take(bytes);
            if (sharedTerminal)
                std::fflush(stdout);
            if (!logFile || logFileFailure)
                return;
            try {
                logFile->write(bytes);
            } catch (const FsError &error) {
                logFileFailure = error;
                logFile.reset();
            }
        },
        prepared.earlierLength);

    const auto [result, failure] = sift(request, log, progress);
    log.flush();
    output.finish();
    progress.clear();

    const int status = failure ? ExitStatus::Failed : statusFor(result);
    if (!failure && !progress.message().isEmpty())
        printProblem(progress.message());
    reportEnd(result, failure, output);
    return finishOutputs(status, logFile, logFileFailure);
}
