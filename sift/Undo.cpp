#include "sift/Undo.h"

#include "platform/fs/FilePlacement.h"
#include "platform/fs/FileStamp.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/JournalFile.h"
#include "platform/fs/MoveSession.h"
#include "platform/fs/NumberedName.h"
#include "platform/fs/UndoCalls.h"
#include "platform/fs/VisibleName.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace {

using Kind = JournalRecord::Kind;

QString tr(const char *text)
{
    return QCoreApplication::translate("Undo", text);
}

QString shown(const QByteArray &path)
{
    return visibleName(path);
}

QByteArray folderOf(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// A move keeps the file's name, or, where the name was taken, a numbered form of it.
bool isMovedName(const QByteArray &sourcePath, const QByteArray &targetPath)
{
    const QByteArray source = nameOf(sourcePath);
    const QByteArray target = nameOf(targetPath);
    if (source == target)
        return true;
    const qsizetype stem = NumberedName::stemSize(source);
    const qsizetype numberSize = target.size() - source.size() - 3; // " (" and ")"
    if (numberSize < 1 || numberSize > 4 || !target.startsWith(source.left(stem) + " ("))
        return false;
    bool ok = false;
    const int n = target.mid(stem + 2, numberSize).toInt(&ok);
    return ok && n > 0 && NumberedName::numbered(source, n) == target;
}

bool matches(const std::optional<FileStamp> &now, const std::optional<FileStamp> &then)
{
    return now && then && *now == *then;
}

// The outcome kind that answers an intent of that kind.
Kind outcomeOf(Kind intent)
{
    switch (intent) {
    case Kind::FolderIntent:
        return Kind::FolderMade;
    case Kind::PlaceIntent:
        return Kind::Placed;
    default:
        return Kind::Kept;
    }
}

// The path an outcome names its intent by.
const QByteArray &intentKey(const JournalRecord &intent)
{
    return intent.kind == Kind::PlaceIntent ? intent.second : intent.path;
}

} // namespace

Undo::Undo(FileSystem &fileSystem, Output output)
    : m_fileSystem(fileSystem), m_output(std::move(output))
{
}

void Undo::done(const QString &line)
{
    ++m_result.undone;
    m_output(line);
}

void Undo::refuse(const QByteArray &path, const QString &reason)
{
    ++m_result.refused;
    m_output(tr("Refused: %1: %2").arg(shown(path), reason));
}

std::optional<FsError> Undo::readSteps(const QByteArray &journalPath)
{
    QByteArray text;
    try {
        text = JournalFile::readLocked(journalPath, m_lock);
    } catch (const FsError &error) {
        return error;
    }
    const auto unreadable = [&](qsizetype lineNumber) {
        return FsError(
            ErrPathFileAccess, journalPath,
            tr("line %1 does not read as a journal's: nothing was undone").arg(lineNumber));
    };
    QList<QByteArray> lines = text.split('\n');
    // What follows the last line feed is a line a crash cut short, or nothing: its
    // change was never begun.
    lines.removeLast();
    if (lines.isEmpty() || lines.first() != JournalRecord::header)
        return unreadable(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::optional<JournalRecord> record = JournalRecord::parse(lines[i]);
        if (!record)
            return unreadable(i + 1);
        switch (record->kind) {
        case Kind::FolderIntent:
        case Kind::PlaceIntent:
        case Kind::KeepIntent: {
            Step step{*record, std::nullopt};
            // A placement tried again (as an overwrite, once the name was found taken, or
            // under a numbered name), or a backup name tried again (the one before was
            // taken): the earlier attempt changed nothing.
            for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
                const bool sameChange = record->kind == Kind::PlaceIntent
                                            ? it->intent.path == record->path
                                            : intentKey(it->intent) == intentKey(*record);
                if (it->intent.kind == record->kind && !it->outcome && sameChange)
                    it->skippedAfter = true;
                if (it->intent.kind != Kind::KeepIntent || record->kind == Kind::KeepIntent)
                    break;
            }
            if (record->kind == Kind::PlaceIntent && record->word.endsWith("-over")) {
                // The backup made just before it is this overwrite's.
                for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
                    if (it->intent.kind == Kind::KeepIntent && it->intent.path == record->second) {
                        step.backedUp = it->outcome.has_value();
                        break;
                    }
                    if (it->intent.kind != Kind::KeepIntent)
                        break;
                }
            }
            m_steps.push_back(step);
            break;
        }
        case Kind::FolderMade:
        case Kind::Placed:
        case Kind::Kept: {
            // A run makes one change at a time: an outcome answers the intent just
            // before it, or the journal was not written by a run.
            Step *last = m_steps.empty() ? nullptr : &m_steps.back();
            if (!last || outcomeOf(last->intent.kind) != record->kind || last->outcome ||
                intentKey(last->intent) != record->path ||
                (record->kind == Kind::Kept && last->intent.second != record->second))
                return unreadable(i + 1);
            last->outcome = *record;
            break;
        }
        case Kind::Skipped:
            // A placement given up: its intent, where it had one, is the last step.
            if (!m_steps.empty()) {
                Step &last = m_steps.back();
                if (last.intent.kind == Kind::PlaceIntent && !last.outcome &&
                    last.intent.path == record->path && last.intent.second == record->second)
                    last.skippedAfter = true;
            }
            break;
        }
    }
    return std::nullopt;
}

UndoResult Undo::run(const QByteArray &journalPath)
{
    m_steps.clear();
    m_result = UndoResult();
    if (std::optional<FsError> failure = readSteps(journalPath)) {
        m_lock.reset();
        m_result.failure = failure;
        return m_result;
    }
    // What the file system learns of the folders lasts as long as this session; every
    // move back finishes at once.
    const std::unique_ptr<MoveSession> session =
        m_fileSystem.startRun(MoveBatching::Off, CopyProgress());
    for (auto it = m_steps.crbegin(); it != m_steps.crend(); ++it) {
        try {
            switch (it->intent.kind) {
            case Kind::FolderIntent:
                undoFolder(*it);
                break;
            case Kind::PlaceIntent:
                undoPlacement(*it);
                break;
            default:
                undoBackup(*it);
                break;
            }
        } catch (const FsError &error) {
            refuse(error.path(), error.reason());
        }
    }
    m_lock.reset();
    return m_result;
}

void Undo::undoFolder(const Step &step)
{
    const QByteArray &path = step.intent.path;
    const std::optional<FileStamp> now = FileStamp::of(path);
    if (!now)
        return; // gone already
    if (!step.outcome)
        return refuse(path, tr("the journal does not show that the run made it"));
    if (!now->isSameFile(*step.outcome->stamp))
        return refuse(path, tr("it is not the folder the run made"));
    if (const int error = removeEmptyFolder(path); error != 0) {
        if (error == ENOTEMPTY || error == EEXIST)
            m_output(tr("Kept: %1: the folder is not empty").arg(shown(path)));
        else
            refuse(path, QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    done(tr("Removed folder: %1").arg(shown(path)));
}

void Undo::undoPlacement(const Step &step)
{
    if (step.skippedAfter && !step.outcome)
        return; // the name was taken: nothing was placed
    if (step.intent.word.startsWith("move"))
        undoMove(step);
    else
        undoCopy(step);
    if (step.intent.word.endsWith("-over") && step.intent.secondStamp && !step.backedUp &&
        step.outcome && !FileStamp::of(step.intent.second))
        refuse(step.intent.second, tr("the file it replaced was not kept (no backup was asked "
                                      "for)"));
}

void Undo::undoMove(const Step &step)
{
    const QByteArray &source = step.intent.path;
    const QByteArray &target = step.intent.second;
    const FileStamp &sourceThen = *step.intent.stamp;
    const std::optional<FileStamp> &targetBefore = step.intent.secondStamp;
    const std::optional<FileStamp> sourceNow = FileStamp::of(source);
    const std::optional<FileStamp> targetNow = FileStamp::of(target);
    if (!targetNow) {
        // Back already, or never moved; a file the run placed and is now in neither
        // place was taken away by someone since.
        if (!sourceNow && step.outcome)
            refuse(target, tr("it is gone since the run"));
        return;
    }
    // What stands at the target is the file the run moved there: as the outcome tells
    // it, or, where a crash came first, the source itself (renamed) or a copy of it on
    // another volume (its size and time kept), where no such file stood before.
    const bool ours = step.outcome ? matches(targetNow, step.outcome->stamp)
                                   : !matches(targetNow, targetBefore) &&
                                         (*targetNow == sourceThen ||
                                          (targetNow->device != sourceThen.device &&
                                           targetNow->hasSameSizeAndTime(sourceThen)));
    if (!ours) {
        const bool untouched = sourceNow && (matches(targetNow, targetBefore) || !step.outcome);
        if (!untouched)
            refuse(target, step.outcome ? tr("it changed since the run")
                                        : tr("the journal does not match the disk"));
        return;
    }
    if (!isMovedName(source, target))
        return refuse(target, tr("the journal does not match the disk"));
    if (sourceNow) {
        // A copy across volumes whose source was not yet deleted, or a move back that
        // was cut short: the same bytes stand at the old place, and the copy goes.
        if (!sourceNow->isSameFile(*targetNow) && sourceNow->hasSameSizeAndTime(*targetNow) &&
            sameFileBytes(source, target)) {
            m_fileSystem.deleteFile(target);
            return done(
                tr("Removed copy: %1 (the file stands at %2)").arg(shown(target), shown(source)));
        }
        return refuse(target, tr("its old place %1 is taken").arg(shown(source)));
    }
    try {
        // A file kept under a numbered name goes back under its own.
        const bool backInPlace =
            nameOf(source) == nameOf(target)
                ? (m_fileSystem.moveFile(target, folderOf(source), false), true)
                : m_fileSystem.placeFileAs(target, folderOf(source), nameOf(source), true)
                      .has_value();
        if (!backInPlace)
            return refuse(target, tr("its old place %1 is taken").arg(shown(source)));
    } catch (const FsError &error) {
        if (error.number() == ErrFileAlreadyExists)
            return refuse(target, tr("its old place %1 is taken").arg(shown(source)));
        return refuse(target, error.reason());
    }
    done(tr("Moved back: %1 -> %2").arg(shown(target), shown(source)));
}

void Undo::undoCopy(const Step &step)
{
    const QByteArray &source = step.intent.path;
    const QByteArray &target = step.intent.second;
    const std::optional<FileStamp> targetNow = FileStamp::of(target);
    if (!targetNow || matches(targetNow, step.intent.secondStamp))
        return; // removed already, or never placed
    // The copy the outcome tells of, or, where a crash came first, a file with the
    // source's size and time where none stood before. Either goes only while the source
    // holds the very same bytes: then nothing is lost, also where someone wrote into
    // the copy and put its time back.
    const bool ours = step.outcome ? matches(targetNow, step.outcome->stamp)
                                   : targetNow->hasSameSizeAndTime(*step.intent.stamp);
    if (!ours)
        return refuse(target, step.outcome ? tr("it changed since the run")
                                           : tr("the journal does not show that the run made it"));
    if (!sameFileBytes(source, target))
        return refuse(target, tr("its bytes no longer stand at %1").arg(shown(source)));
    m_fileSystem.deleteFile(target);
    done(tr("Removed copy: %1").arg(shown(target)));
}

void Undo::undoBackup(const Step &step)
{
    const QByteArray &target = step.intent.path;
    const QByteArray &backup = step.intent.second;
    const FileStamp &old = *step.intent.stamp;
    const std::optional<FileStamp> backupNow = FileStamp::of(backup);
    const std::optional<FileStamp> targetNow = FileStamp::of(target);
    if (step.skippedAfter)
        return;
    if (!backupNow) {
        if (step.outcome && !(targetNow && targetNow->isSameFile(old)))
            refuse(backup, tr("the kept file is gone since the run"));
        return;
    }
    if (!(*backupNow == old)) {
        // Only a name the run tried and found taken, or a kept file changed since.
        if (step.outcome)
            refuse(backup, tr("it changed since the run"));
        return;
    }
    if (!targetNow) {
        if (const int error = renameNoReplace(backup.constData(), target.constData()); error != 0) {
            return refuse(backup, error == EEXIST
                                      ? tr("its old place %1 is taken").arg(shown(target))
                                      : QString::fromLocal8Bit(std::strerror(error)));
        }
        return done(tr("Restored: %1 -> %2").arg(shown(backup), shown(target)));
    }
    if (targetNow->isSameFile(*backupNow)) {
        // The old file was never replaced: its second name goes, the file stays.
        m_fileSystem.deleteFile(backup);
        return done(tr("Removed backup name: %1 (the file stands at %2)")
                        .arg(shown(backup), shown(target)));
    }
    refuse(backup, tr("its old place %1 is taken").arg(shown(target)));
}
