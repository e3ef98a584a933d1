#include "platform/fs/MoveBatch.h"

#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FilePlacement.h"
#include "platform/fs/MoveListener.h"
#include "platform/fs/RetryOnInterrupt.h"

#include <QCoreApplication>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Whether the source still names the very file that was copied, unchanged: an editor
// that saves a new version renames a new file over the name, or writes into the old one.
bool stillTheCopiedFile(const UnfinishedMove &move)
{
    const struct stat &copied = move.copied;
    struct stat now;
    return ::fstatat(move.sourceFolder, move.sourceName.constData(), &now, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           now.st_dev == copied.st_dev && now.st_ino == copied.st_ino &&
           now.st_size == copied.st_size && now.st_mtim.tv_sec == copied.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == copied.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == copied.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == copied.st_ctim.tv_nsec;
}

bool isGone(const UnfinishedMove &move)
{
    struct stat status;
    return ::fstatat(move.sourceFolder, move.sourceName.constData(), &status,
                     AT_SYMLINK_NOFOLLOW) != 0 &&
           errno == ENOENT;
}

// The copy goes again: the old file it replaced is put back, and where none can be,
// the copy stays.
void takeBackOne(UnfinishedMove &move)
{
    if (!move.backup.isEmpty()) {
        // Should putting it back fail, the old file lives on under the backup name.
        ::renameat(move.backup.folder(), move.backup.relativeName().constData(), AT_FDCWD,
                   move.target.constData());
        move.backup.release();
    } else if (!move.unkept) {
        ::unlink(move.target.constData());
    }
}

// Deletes the source of a move whose copy and name are on disk. Empty when it is gone;
// otherwise the failure, the move then taken back where its source stands whole.
std::optional<FsError> deleteSource(UnfinishedMove &move)
{
    if (!stillTheCopiedFile(move)) {
        // Another program saved the name anew meanwhile: deleting it would delete a
        // version that was never copied. The copy and the new version both stay.
        return FsError(
            ErrPermissionDenied, move.source,
            QCoreApplication::translate("PosixFileSystem",
                                        "%1: the file changed while it was being moved; the copy "
                                        "and the new version are both kept")
                .arg(move.action));
    }
    if (retryOnInterrupt(
            [&] { return ::unlinkat(move.sourceFolder, move.sourceName.constData(), 0); }) != 0) {
        const int error = errno;
        // A network or FUSE file system may answer with an error for an unlink that
        // happened: then the copy is the only one left.
        if (isGone(move))
            return std::nullopt;
        // The copy goes only while the source stands whole.
        if (stillTheCopiedFile(move))
            takeBackOne(move);
        return errnoError(error, move.source, PathKind::File, move.action);
    }
    return std::nullopt;
}

// Finishes the moves in order: every letter folder synced once, then the sources deleted.
// Returns how many finished; the moves from the one that failed on are taken back, that
// one as a single move's failure leaves it, and failure tells why.
std::size_t finishMoves(std::vector<UnfinishedMove> &moves, std::optional<FsError> &failure)
{
    std::size_t failed = moves.size();
    std::size_t takenBackFrom = moves.size();
    QSet<QByteArray> synced;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const UnfinishedMove &move = moves[i];
        if (synced.contains(move.folder))
            continue;
        if (const int error = syncFolder(move.folder); error != 0) {
            // The folders of the moves before it are synced: those finish.
            failure = errnoError(error, move.source, PathKind::File, move.action);
            failed = takenBackFrom = i;
            break;
        }
        synced.insert(move.folder);
    }
    for (std::size_t i = 0; i < failed; ++i) {
        if (std::optional<FsError> error = deleteSource(moves[i])) {
            failure = std::move(error);
            failed = i;
            takenBackFrom = i + 1;
            break;
        }
        moves[i].backup = TemporaryName(); // the replaced file goes with its backup name
    }
    for (std::size_t i = moves.size(); i-- > takenBackFrom;)
        takeBackOne(moves[i]);
    moves.clear();
    return failed;
}

} // namespace

MoveBatch::~MoveBatch()
{
    for (std::size_t i = m_moves.size(); i-- > 0;)
        takeBackOne(m_moves[i]);
}

bool MoveBatch::hasRoomFor(const struct stat &file, const QByteArray &sourceFolder) const
{
    if (m_moves.empty())
        return true;
    const qint64 bytes = S_ISREG(file.st_mode) ? qint64(file.st_size) : 0;
    if (m_moves.size() >= maxMoves || bytes >= largeFile || m_bytes + bytes > maxBytes ||
        sourceFolder != m_sourcePath)
        return false;
    // Deleting one name of a file changes its status, which the check before deleting
    // another of its names would read as a new version saved: names of one file go in
    // batches of their own.
    return file.st_nlink < 2 ||
           std::none_of(m_moves.cbegin(), m_moves.cend(), [&](const auto &move) {
               return move.copied.st_ino == file.st_ino && move.copied.st_dev == file.st_dev;
           });
}

bool MoveBatch::isDue() const
{
    return !m_moves.empty() && (m_moves.size() >= maxMoves || m_bytes >= maxBytes ||
                                qint64(m_moves.back().copied.st_size) >= largeFile ||
                                std::chrono::steady_clock::now() - m_started >= maxWait);
}

void MoveBatch::add(UnfinishedMove move, const QByteArray &sourceFolder)
{
    if (m_moves.empty()) {
        m_started = std::chrono::steady_clock::now();
        m_bytes = 0;
        m_sourcePath = sourceFolder;
        m_sourceFolder.reset(
            move.sourceFolder == AT_FDCWD ? -1 : ::fcntl(move.sourceFolder, F_DUPFD_CLOEXEC, 3));
    }
    if (m_sourceFolder.isOpen()) {
        move.sourceFolder = m_sourceFolder.get();
    } else {
        move.sourceFolder = AT_FDCWD;
        move.sourceName = move.source;
    }
    m_bytes += qMax<qint64>(move.copied.st_size, 0);
    m_moves.push_back(std::move(move));
    m_listener->moveLeftUnfinished();
}

void MoveBatch::finish()
{
    if (m_moves.empty())
        return;
    std::optional<FsError> failure;
    const std::size_t finished = finishMoves(m_moves, failure);
    m_sourceFolder.reset();
    if (m_listener)
        m_listener->movesEnded(qsizetype(finished));
    if (failure)
        throw *failure;
}

void MoveBatch::takeBack()
{
    if (m_moves.empty())
        return;
    for (std::size_t i = m_moves.size(); i-- > 0;)
        takeBackOne(m_moves[i]);
    m_moves.clear();
    m_sourceFolder.reset();
    if (m_listener)
        m_listener->movesEnded(0);
}

void MoveBatch::finishAlone(UnfinishedMove &move)
{
    std::vector<UnfinishedMove> alone;
    alone.push_back(std::move(move));
    std::optional<FsError> failure;
    finishMoves(alone, failure);
    if (failure)
        throw *failure;
}
