#pragma once

#include "platform/fs/CaseFolding.h"
#include "platform/fs/CopyProgress.h"
#include "platform/fs/FileId.h"
#include "platform/fs/MoveSession.h"
#include "platform/fs/NameList.h"
#include "sift/ClashOptions.h"
#include "sift/Journal.h"
#include "sift/SiftLog.h"
#include "sift/SiftPaths.h"
#include "sift/SiftTally.h"
#include "sift/StringLog.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <array>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class FileSystem;
class FsError;
struct SiftRequest;

// One run's work on its files, step by step: find or make the letter folder, then
// place the file, or settle the clash with the file that stands at its name. What the
// run has learnt (letter folders seen, files placed, folders that ignore case) lives as
// long as the run. Every failure is an FsError thrown out of siftFile (or finishMoves).
//
// The job owns the run's session with the file system. A move the session leaves
// pending (its copy complete, its source still there) is counted and logged at once, but
// its log lines are held back, and the counts as they were before it kept, until the
// session says how the pending moves ended: the lines of those finished are let through,
// a move taken back is not counted, nor is anything after it. Every call that places
// or makes something goes through placing(), the one place that learns what happened.
class SiftJob
{
public:
    // progress hears how far each copy has come.
    SiftJob(FileSystem &fileSystem, SiftLog &log, const SiftRequest &request, SiftTally &tally,
            CopyProgress progress = {});
    // Moves still pending are taken back by the session, as a last resort.
    ~SiftJob();
    SiftJob(const SiftJob &) = delete;
    SiftJob &operator=(const SiftJob &) = delete;

    // Sifts the file of that name, once more with its letter folder looked for should a
    // folder this run has seen have vanished meanwhile.
    // kind: what the folder's listing said the file is.
    void siftFile(const QByteArray &name, ListedKind kind = ListedKind::Unknown);
    // Finishes the pending moves once their batch is full or has waited long enough.
    void finishDueMoves();
    // Finishes every pending move; throws FsError where one failed (it and those after
    // it were taken back, but for what the message names).
    void finishMoves();
    // Whether moves are pending, their log lines held back.
    bool hasPendingMoves() const { return !m_pending.empty(); }

private:
    // Which letter folders siftOne takes as they were last seen.
    enum class KnownFolders
    {
        Trusted,  // those this run has seen are not looked for again
        LookedFor // every one is looked for anew
    };
    // What place does with a file that stands at the name.
    enum class Target
    {
        Free,    // nothing stands there: none is replaced
        Replaced // the file standing there is replaced
    };
    // A move the session left pending: the counts before it, and where its lines begin
    // in the lines held back.
    struct PendingMove
    {
        SiftTally tallyBefore;
        qsizetype heldFrom = 0;
    };

    // Runs call (a call to the file system that places or makes something), then learns
    // what it did: the pending moves it finished, and whether it left its own pending.
    template <typename Call> auto placing(Call call);
    // The pending moves ended as finished says.
    void movesEnded(const FinishedMoves &finished);
    // Where the entries go: into the log, or held back behind a pending move.
    SiftLog &log() { return m_pending.empty() ? m_log : m_heldLog; }

    // The one file.
    void siftOne(const QByteArray &name, KnownFolders knownFolders);
    // The letter folder is missing: it is made, and the file placed into it.
    void placeIntoNewFolder(const QByteArray &source, const SiftPaths &paths,
                            const QByteArray &name);
    // The letter folder stands: the file is placed unless a file of its name stands too.
    void placeIntoFolder(const QByteArray &source, const SiftPaths &paths, const QByteArray &name);
    // A file of that name stands in the letter folder (standing: its id, where already
    // looked at): left alone or replaced.
    void settleClash(const QByteArray &source, const SiftPaths &paths, const QByteArray &name,
                     const std::optional<FileId> &standing = std::nullopt);
    // Whether the file standing at target must be left alone even though overwrite is on.
    bool mustKeep(const QByteArray &source, const SiftPaths &paths, const QByteArray &name,
                  const std::optional<FileId> &standing);
    // Moves or copies, as the request says, and counts it.
    void place(const QByteArray &source, const SiftPaths &paths, const QByteArray &name,
               Target target);
    const SiftPaths &pathsFor(const QByteArray &name);
    static bool isVanishedFolder(const FsError &error, const SiftPaths &paths);
    void remember(const FileId &id, const SiftPaths &paths, const QByteArray &name);
    bool folderIgnoresCase(const SiftPaths &paths, const QByteArray &name);
    // Whether the letter folder ignores case, where the folder's name or name tells.
    std::optional<bool> ignoresCase(const SiftPaths &paths, const QByteArray &name);
    QByteArray placedName(const SiftPaths &paths, const QByteArray &name);
    bool isSourceFolder(const QByteArray &letterFolderPath);

    FileSystem &m_fileSystem;
    SiftLog &m_log;
    const SiftRequest &m_request;
    SiftTally &m_tally;
    // Identical files and keeping both, where the request asks for them.
    ClashOptions m_clashOptions;
    const QByteArray m_base;
    // The source path of the file being sifted, its folder's part kept from file to file.
    QByteArray m_source;
    const qsizetype m_sourceFolderSize;
    // The paths of each ASCII first character met, and of the last other one.
    std::array<SiftPaths, 0x80> m_asciiPaths;
    SiftPaths m_otherPaths;

    // Every file this run placed: where the destination ignores letter case, a later
    // name can meet one of them, and the run must not replace its own work. Only an
    // overwrite can replace anything, so only then are they kept.
    std::unordered_set<FileId> m_placed;
    // A volume that ignores case may give each spelling of a name its own inode number:
    // there the names placed count too, case-folded, with their letter folder (kept only
    // for letter folders that ignore case, or may).
    QSet<QByteArray> m_placedNames;
    // Whether a letter folder ignores case, asked once of the folder's own name in the
    // destination, else of a name standing in it.
    QHash<QByteArray, bool> m_ignoringCase;
    // Which names each letter folder finds as one, should it ignore case: the volume's
    // own folding, so that a name it keeps apart from one placed is not taken for it.
    QHash<QByteArray, CaseFolding> m_caseFoldings;
    // Letter folders that are the source folder itself (spelt in another case where the
    // volume ignores it): every file there is its own target.
    QHash<QByteArray, bool> m_sourceFolders;
    // Letter folders this run has seen standing. They are not asked for again: should
    // one vanish meanwhile, placing into it fails and the file is sifted once more
    // with the folder looked for.
    QSet<QByteArray> m_knownFolders;
    bool m_trustedKnownFolder = false;
    // What the listing said the file being sifted is.
    ListedKind m_listedKind = ListedKind::Unknown;
    // The run's session, and the moves it holds pending, in the order they were made.
    std::unique_ptr<MoveSession> m_session;
    std::vector<PendingMove> m_pending;
    // The entries written while moves are pending.
    StringLog m_held;
    SiftLog m_heldLog{m_held};
    // Moves were taken back: the run stops at the failure that follows.
    bool m_movesTakenBack = false;
    // Each change written ahead, where the request asks for a journal.
    Journal m_journal;
};
