#pragma once

#include "platform/fs/FileId.h"
#include "platform/fs/FinishedMoves.h"
#include "platform/fs/FsError.h"
#include "platform/fs/TemporaryName.h"
#include "platform/fs/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

// A move across devices whose copy stands complete (synced) under its name in the letter
// folder while its source still stands.
struct UnfinishedMove
{
    QByteArray source;           // its path, for messages
    int sourceFolder = AT_FDCWD; // the source by its name in its folder
    QByteArray sourceName;
    struct stat copied = {}; // what the copy was made of
    QByteArray folder;       // the letter folder's path, for messages and as the batch's key
    QByteArray target;       // the copy's path, for messages
    // The letter folder held open, and the copy's name and identity in it: a take-back
    // removes only this very file from this very folder, whatever took its path since.
    int targetFolder = AT_FDCWD;
    QByteArray targetName;
    FileId copy;
    TemporaryName backup; // a second name of the file the copy replaced, if any
    bool unkept = false;  // a file stood there that could get no second name
    // The source's volume keeps times too coarse to tell a rewrite within the same
    // second, and it was changed just before it was read: its bytes are compared with
    // the copy's before it goes.
    bool readBack = false;
    QString action;
};

// Moves across devices finished together: the copies of a batch are named one by one,
// then each letter folder they went into is synced once, and only then are their sources
// deleted, in order. A source so still goes only once its copy and the copy's name are on
// disk, and a crash at any point leaves every file whole in one place at least.
class MoveBatch
{
public:
    MoveBatch() = default;
    MoveBatch(const MoveBatch &) = delete;
    MoveBatch &operator=(const MoveBatch &) = delete;
    // What is still unfinished is taken back.
    ~MoveBatch();

    // Moves are batched only while a run asks for it; else each finishes alone.
    void setBatching(bool batching) { m_batching = batching; }
    bool isBatching() const { return m_batching; }
    bool isEmpty() const { return m_moves.empty(); }
    qsizetype size() const { return qsizetype(m_moves.size()); }
    // Whether a move of that file (its status as copied) from that source folder may join
    // the batch; else the batch is finished first.
    bool hasRoomFor(const struct stat &file, const QByteArray &sourceFolder) const;
    // Full, or waiting long enough that its log lines should be shown.
    bool isDue() const;

    // The move is left unfinished; its source stays reachable even when the descriptor it
    // was named by goes.
    void add(UnfinishedMove move, const QByteArray &sourceFolder);
    // Finishes every move, in order. Where one cannot finish, those before it are
    // finished, it and those after it are taken back (or left as a single move that fails
    // leaves them); the result says so.
    FinishedMoves finish();
    // Finishes every move before a step that cannot wait for them: as finish, the result
    // kept for takeEnded, and a failure thrown.
    void finishFirst();
    // What finishFirst finished since the last time asked.
    std::vector<FinishedMoves> takeEnded() { return std::exchange(m_ended, {}); }
    // Every move taken back, for a run that ends without finishing them; returns what
    // could not be.
    QStringList takeBack();

    // Finishes one move that is no batch's, throwing FsError as finish does.
    static void finishAlone(UnfinishedMove &move);
    // The letter folder open as descriptor, held open for the moves that wait in the
    // batch (once per folder); -1 where no descriptor is left for it.
    int holdFolder(const QByteArray &folder, int descriptor);

private:
    // At most this many moves, or this many bytes, or this long since the first one: the
    // log and the progress keep moving. A large file is a batch of its own: the batch
    // before it does not wait for its copy, nor it for another.
    static constexpr std::size_t maxMoves = 64;
    static constexpr qint64 maxBytes = 32 << 20;
    static constexpr qint64 largeFile = 8 << 20;
    static constexpr std::chrono::milliseconds maxWait{50};

    // Before the moves, whose backup names are reached through them.
    std::vector<std::pair<QByteArray, UniqueFd>> m_folders;
    std::vector<UnfinishedMove> m_moves;
    qint64 m_bytes = 0;
    std::chrono::steady_clock::time_point m_started;
    // The sources' folder, held open for the batch.
    UniqueFd m_sourceFolder;
    QByteArray m_sourcePath;
    bool m_batching = false;
    std::vector<FinishedMoves> m_ended;
};
