#include "sift/SiftRun.h"

#include "platform/fs/AppInfo.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FsError.h"
#include "platform/fs/PreviewFileSystem.h"
#include "sift/SiftJob.h"
#include "sift/SiftLog.h"
#include "sift/SiftObserver.h"
#include "sift/SystemFolders.h"

#include <QCoreApplication>

#include <cstring>

namespace {

QString noFilesMessage(const QString &maskText)
{
    return QCoreApplication::translate("SiftRun",
                                       "No files match the mask (%1) in selected folder!")
        .arg(maskText);
}

QString failureMessage(int errorNumber)
{
    return QCoreApplication::translate(
               "SiftRun", "Error %1.  Please help me fix bugs.  E-mail me at %2 with the error # "
                          "and a brief description of what you were doing when the error occurred.")
        .arg(QString::number(errorNumber), supportEmail());
}

} // namespace

SiftRun::SiftRun(FileSystem &fileSystem, LogTarget &log, SiftObserver &observer)
    : m_fileSystem(fileSystem), m_log(log), m_observer(observer)
{
}

// Part of a log line, so the same in every language.
QString SiftRun::interruptionCause(int interruption)
{
    if (interruption == applicationQuit)
        return QStringLiteral("application quit");
    // As the shell spells it.
    if (const char *name = ::sigabbrev_np(interruption))
        return QStringLiteral("SIG") + QLatin1String(name);
    return QStringLiteral("signal %1").arg(interruption);
}

void SiftRun::watchInterruption(const std::atomic<int> *interruption)
{
    m_interruption = interruption;
}

SiftResult SiftRun::run(const SiftRequest &request)
{
    SiftResult result;
    // Before anything is looked at: a run there could leave the system unable to start.
    for (const QByteArray *folder : {&request.sourceFolder, &request.destinationFolder}) {
        if (const QString refusal = SystemFolders::refusal(*folder); !refusal.isEmpty()) {
            m_observer.showMessage(refusal);
            result.outcome = SiftOutcome::Refused;
            return result;
        }
    }
    const qsizetype fileCount = request.names.size();
    if (fileCount <= 0) {
        m_observer.showMessage(noFilesMessage(request.maskText));
        return result;
    }
    m_observer.runStarted(fileCount);

    SiftLog log(m_log);
    // A preview decides and logs every step on what it remembers having done. The job
    // owns the run's session with the file system: whatever it holds pending when the
    // run ends goes with it, whatever the order things end in here.
    PreviewFileSystem preview(m_fileSystem);
    SiftJob job(request.dryRun ? preview : m_fileSystem, log, request, result.tally,
                [this](qint64 copied, qint64 total) { m_observer.fileProgress(copied, total); });
    std::optional<FsError> failure;
    try {
        log.logRunStart();
        QByteArray name; // each name is copied here, into the room the last one left
        for (qsizetype i = 0; i < fileCount; ++i) {
            // Asked between two files: the moves left unfinished are finished below, as
            // their copies stand complete; the file that was at hand is done already.
            if (m_interruption &&
                (result.interruption = m_interruption->load(std::memory_order_relaxed)) != 0)
                break;
            m_observer.fileStarting(i);
            name.truncate(0);
            name.append(request.names.view(i));
            job.siftFile(name, request.names.kind(i));
            // Entries held behind a pending move get the caret once they are let through.
            if (!job.hasPendingMoves())
                log.logCaretToEnd();
            job.finishDueMoves();
        }
        job.finishMoves();
    } catch (const FsError &error) {
        failure = error;
    }
    if (failure) {
        // The moves left unfinished before the file that failed are finished first; where
        // one of them fails, the run stopped there.
        try {
            job.finishMoves();
        } catch (const FsError &error) {
            failure = error;
        }
        m_observer.showMessage(failureMessage(failure->number()));
        result.outcome = SiftOutcome::Failed;
        result.failure = failure;
        return result;
    }
    if (result.interruption != 0) {
        // As after a failure: no summary, and the lists are left as they are.
        log.logInterrupted(interruptionCause(result.interruption));
        result.outcome = SiftOutcome::Interrupted;
        return result;
    }

    log.logSummary(result.tally);
    result.outcome = SiftOutcome::Completed;
    m_observer.runFinished();
    return result;
}
