/*
 * Records what a run does to files and folders so that it can be undone: an intent before a
 * change, its outcome afterwards. A failure to write an intent is thrown at once, while the change
 * can still be held back; one in an outcome is kept in m_failure and thrown by the next write() or
 * by throwPending(). Paths are made absolute before they are recorded, and with the journal off
 * the recording methods return without doing anything.
 */
#include "sift/Journal.h"

#include "sift/SiftRequest.h"

#include <unistd.h>

#include <climits>

Journal::Journal(const SiftRequest &request)
    : m_on(!request.journalPath.isEmpty() && !request.dryRun), m_move(request.move),
      m_path(request.journalPath)
{
    // Read once, so all relative paths are resolved against the folder that was current when the
    // journal was made.
    char buffer[PATH_MAX];
    if (m_on && ::getcwd(buffer, sizeof buffer))
        m_workingFolder = buffer;
}

QByteArray Journal::absolute(const QByteArray &path) const
{
    if (path.startsWith('/'))
        return path;
    // In /home/u the path A/x becomes /home/u/A/x; at the root, which already ends in a slash, it
    // becomes /A/x.
    return m_workingFolder + (m_workingFolder.endsWith('/') ? "" : "/") + path;
}

void Journal::write(const JournalRecord &record)
{
    // Once a record has been lost, no later one is appended after the gap.
    if (m_failure)
        throw *m_failure;
    // The header goes in just ahead of the first record, so a run with nothing to record writes
    // nothing.
    if (!m_file) {
        m_file.emplace(m_path);
        m_file->append(JournalRecord::header + '\n');
    }
    m_file->append(record.line());
}

void Journal::writeOutcome(const JournalRecord &record)
{
    try {
        write(record);
    } catch (const FsError &error) {
        // The change is made and must still be logged and counted: the run stops at the
        // next change instead, before it is made. Undo needs no outcome, the intent and
        // the disk tell it enough.
        m_failure = error;
    }
}

void Journal::folderIntended(const QByteArray &path)
{
    if (!m_on)
        return;
    JournalRecord record;
    record.kind = JournalRecord::Kind::FolderIntent;
    record.path = absolute(path);
    write(record);
}

void Journal::folderMade(const QByteArray &path)
{
    if (!m_on)
        return;
    JournalRecord record;
    record.kind = JournalRecord::Kind::FolderMade;
    record.path = absolute(path);
    // The folder exists by now, so a failed stamp is held back just as writeOutcome() does with a
    // failed write.
    try {
        record.stamp = FileStamp::of(record.path);
    } catch (const FsError &error) {
        m_failure = error;
        return;
    }
    // A folder that is already gone has no stamp and gets no outcome.
    if (record.stamp)
        writeOutcome(record);
}

void Journal::placeIntended(const QByteArray &source, const QByteArray &folder,
                            const QByteArray &name, bool replace)
{
    if (!m_on)
        return;
    JournalRecord record;
    record.kind = JournalRecord::Kind::PlaceIntent;
    // Gives move, copy, move-over or copy-over.
    record.word = QByteArray(m_move ? "move" : "copy") + (replace ? "-over" : "");
    record.path = absolute(source);
    record.second = absolute(folder + name);
    record.stamp = FileStamp::of(record.path);
    // This stamp may be empty, as a free name has no file yet; only the source's decides whether a
    // record is written. An error from either is thrown, since nothing has been changed so far.
    record.secondStamp = FileStamp::of(record.second);
    // A source gone meanwhile is placed by no one: the placement fails on its own.
    if (record.stamp)
        write(record);
}

void Journal::placed(const QByteArray &folder, const QByteArray &name)
{
    if (!m_on)
        return;
    JournalRecord record;
    record.kind = JournalRecord::Kind::Placed;
    record.path = absolute(folder + name);
    // The stamp is taken from the file at its new place, and an error is held back because the
    // placement is already made.
    try {
        record.stamp = FileStamp::of(record.path);
    } catch (const FsError &error) {
        m_failure = error;
        return;
    }
    if (record.stamp)
        writeOutcome(record);
}

void Journal::keepIntended(const QByteArray &target, const QByteArray &backup)
{
    if (!m_on)
        return;
    JournalRecord record;
    record.kind = JournalRecord::Kind::KeepIntent;
    record.path = absolute(target);
    record.second = absolute(backup);
    record.stamp = FileStamp::of(record.path);
    // Without a file at target there is nothing to keep, so no intent is written.
    if (record.stamp)
        write(record);
}

void Journal::kept(const QByteArray &target, const QByteArray &backup, bool asLink)
{
    if (!m_on)
        return;
    JournalRecord record;
    record.kind = JournalRecord::Kind::Kept;
    record.path = absolute(target);
    record.second = absolute(backup);
    // This outcome carries no stamp; the target's was recorded with the intent.
    record.word = asLink ? "link" : "renamed";
    writeOutcome(record);
}

void Journal::skipped(const QByteArray &source, const QByteArray &folder, const QByteArray &name)
{
    if (!m_on)
        return;
    JournalRecord record;
    record.kind = JournalRecord::Kind::Skipped;
    record.path = absolute(source);
    // As in the other methods, folder must end in a slash, since the name is joined on directly.
    record.second = absolute(folder + name);
    write(record);
}

void Journal::throwPending() const
{
    // Needed after the last change, when no further write() would bring a held failure to light.
    // It is not cleared, so every later call throws it again.
    if (m_failure)
        throw *m_failure;
}
