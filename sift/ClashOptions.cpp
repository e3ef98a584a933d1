/*
 * Settles what becomes of a file whose name is taken in its letter folder. settle() first rules
 * out a target that is the source itself, then tries to pass the source over as identical, and
 * last has keepBoth() place it under a numbered name, where each taken number gets the identical
 * check again. A settled clash reaches journal, log and tally; false leaves it to the caller with
 * none of them touched.
 */
#include "sift/ClashOptions.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NumberedName.h"
#include "sift/Journal.h"
#include "sift/SiftLog.h"
#include "sift/SiftPaths.h"
#include "sift/SiftRequest.h"
#include "sift/SiftTally.h"

#include <QCoreApplication>

ClashOptions::ClashOptions(FileSystem &fileSystem, SiftLog &log, Journal &journal,
                           const SiftRequest &request, SiftTally &tally)
    : m_fileSystem(fileSystem), m_log(log), m_journal(journal), m_request(request), m_tally(tally)
{
}

bool ClashOptions::settle(const QByteArray &source, const SiftPaths &paths, const QByteArray &name)
{
    if (!m_request.renameOnConflict && !m_request.skipIdentical)
        return false;
    const QByteArray target = paths.letterFolder + name;
    const std::optional<FileId> sourceId = m_fileSystem.fileId(source);
    // The first test matters because two empty optionals compare equal, which would make two files
    // without an id look like one.
    if (sourceId && sourceId == m_fileSystem.fileId(target))
        return false;
    if (m_request.skipIdentical && settledIdentical(source, target, paths.letterFolder))
        return true;
    if (!m_request.renameOnConflict)
        return false;
    keepBoth(source, paths, name);
    return true;
}

bool ClashOptions::settledIdentical(const QByteArray &source, const QByteArray &target,
                                    const QByteArray &shown)
{
    // No move waits meanwhile (the run leaves none pending with these choices): a source
    // deleted cannot be taken back.
    const bool remove = m_request.move && m_request.removeIdentical;
    if (m_fileSystem.compareFiles(source, target, m_request.move, remove) !=
        FileLikeness::Identical)
        return false;
    // The target may carry a number, so its name is cut from the path: A/Adam.txt splits after
    // index 1 into A/ and Adam.txt. The folder keeps its slash, as the journal joins the two
    // without adding one.
    const qsizetype slash = target.lastIndexOf('/') + 1;
    m_journal.skipped(source, target.left(slash), target.mid(slash));
    m_log.logIdentical(source, shown, remove);
    ++m_tally.skipped;
    return true;
}

void ClashOptions::keepBoth(const QByteArray &source, const SiftPaths &paths,
                            const QByteArray &name)
{
    // If numbers 1 and 2 hold other bytes, the file goes to 3; with skipIdentical set and the same
    // bytes at 2, nothing is placed.
    for (int n = 1; n <= maxNumber; ++n) {
        const QByteArray numbered = NumberedName::numbered(name, n);
        const QByteArray path = paths.letterFolder + numbered;
        // The look only tells whether the name holds the same bytes: the placement itself
        // replaces nothing, whatever takes the name meanwhile.
        if (m_fileSystem.fileExists(path)) {
            if (m_request.skipIdentical && settledIdentical(source, path, path))
                return;
            continue;
        }
        // A name taken meanwhile leaves an intent without its outcome: undo passes it over.
        m_journal.placeIntended(source, paths.letterFolder, numbered, false);
        // On false the loop goes on to the next number, so the outcome, count and log line are
        // written only for a placement that succeeded.
        if (m_fileSystem.placeFileAs(source, paths.letterFolder, numbered, m_request.move)) {
            m_journal.placed(paths.letterFolder, numbered);
            ++(m_request.move ? m_tally.moved : m_tally.copied);
            m_log.logRenamed(source, path);
            return;
        }
    }
    // The error names the plain target, not the last number tried.
    throw FsError(ErrFileAlreadyExists, paths.letterFolder + name,
                  QCoreApplication::translate("ClashOptions", "no free numbered name up to %1")
                      .arg(maxNumber));
}
