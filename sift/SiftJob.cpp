#include "sift/SiftJob.h"

#include "platform/fs/CaseFold.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FsError.h"
#include "platform/fs/SameFileError.h"
#include "platform/fs/TemporaryName.h"
#include "sift/OldFileBackup.h"
#include "sift/SiftLog.h"
#include "sift/SiftRequest.h"
#include "sift/SiftTally.h"

#include <cerrno>

SiftJob::SiftJob(FileSystem &fileSystem, SiftLog &log, const SiftRequest &request, SiftTally &tally,
                 CopyProgress progress)
    : m_fileSystem(fileSystem), m_log(log), m_request(request), m_tally(tally),
      m_clashOptions(fileSystem, log, m_journal, request, tally),
      m_base(SiftPaths::destinationBase(request.destinationFolder)),
      m_source(SiftPaths::joinPath(request.sourceFolder, QByteArray())),
      m_sourceFolderSize(m_source.size()),
      // The opt-in ways of settling a clash place and log on their own: their moves are
      // never left pending.
      m_session(fileSystem.startRun(
          request.move && !request.renameOnConflict && !request.skipIdentical ? MoveBatching::On
                                                                              : MoveBatching::Off,
          std::move(progress))),
      m_journal(request)
{
}

SiftJob::~SiftJob() = default;

void SiftJob::finishDueMoves()
{
    if (m_session->isDue())
        finishMoves();
}

void SiftJob::finishMoves()
{
    for (const FinishedMoves &ended : m_session->takeEnded())
        movesEnded(ended);
    const FinishedMoves finished = m_session->finish();
    movesEnded(finished);
    if (finished.failure)
        throw *finished.failure;
    m_journal.throwPending();
}

template <typename Call> auto SiftJob::placing(Call call)
{
    const auto learn = [this] {
        for (const FinishedMoves &ended : m_session->takeEnded())
            movesEnded(ended);
    };
    try {
        auto result = call();
        learn();
        // Left pending: counted and logged from here on as if done, held until it ends.
        if (m_session->pendingCount() > qsizetype(m_pending.size()))
            m_pending.push_back({m_tally, m_held.length()});
        return result;
    } catch (const FsError &) {
        learn();
        throw;
    }
}

void SiftJob::movesEnded(const FinishedMoves &finished)
{
    if (m_pending.empty())
        return;
    const auto done = size_t(finished.finished);
    if (done < m_pending.size()) {
        // A move taken back is not counted, nor is anything after it.
        m_tally = m_pending[done].tallyBefore;
        m_movesTakenBack = true;
    }
    const qsizetype end = done < m_pending.size() ? m_pending[done].heldFrom : m_held.length();
    if (end > 0)
        m_log.logHeld(QStringView(m_held.text()).first(end));
    m_held.chop(m_held.length());
    m_pending.clear();
    m_log.logCaretToEnd();
}

void SiftJob::siftFile(const QByteArray &name, ListedKind kind)
{
    if (TemporaryName::isTemporaryName(name)) {
        // A copy some run is still making or left unfinished, or the only copy of a file
        // an overwrite replaced: it stays where it is, whoever listed it.
        log().logSkipped(m_source.left(m_sourceFolderSize) + name, pathsFor(name).letterFolder);
        m_journal.skipped(m_source.left(m_sourceFolderSize) + name, pathsFor(name).letterFolder,
                          name);
        ++m_tally.skipped;
        return;
    }
    m_listedKind = kind;
    try {
        siftOne(name, KnownFolders::Trusted);
    } catch (const FsError &error) {
        if (!m_trustedKnownFolder || m_movesTakenBack || !isVanishedFolder(error, pathsFor(name)))
            throw;
        siftOne(name, KnownFolders::LookedFor);
    }
}

void SiftJob::siftOne(const QByteArray &name, KnownFolders knownFolders)
{
    // The source folder's path stays in front; only the name after it is written anew.
    m_source.truncate(m_sourceFolderSize);
    m_source.append(name);
    const QByteArray &source = m_source;
    const SiftPaths &paths = pathsFor(name);
    const bool known =
        knownFolders == KnownFolders::Trusted && m_knownFolders.contains(paths.letterFolderPath);
    m_trustedKnownFolder = known;
    if (!known && !m_fileSystem.folderExists(paths.letterFolderPath)) {
        placeIntoNewFolder(source, paths, name);
        return;
    }
    if (!known)
        m_knownFolders.insert(paths.letterFolderPath);
    placeIntoFolder(source, paths, name);
}

// The system said the letter folder is not there (or no folder): it went since this run
// saw it.
bool SiftJob::isVanishedFolder(const FsError &error, const SiftPaths &paths)
{
    return (error.systemError() == ENOENT || error.systemError() == ENOTDIR) &&
           (error.path() == paths.letterFolder || error.path() == paths.letterFolderPath);
}

// The paths depend on the first character alone: those of an ASCII character are made
// once a run, the others whenever the first character changes.
const SiftPaths &SiftJob::pathsFor(const QByteArray &name)
{
    const auto lead = static_cast<unsigned char>(name.isEmpty() ? 0 : name[0]);
    SiftPaths &paths = lead > 0 && lead < m_asciiPaths.size() ? m_asciiPaths[lead] : m_otherPaths;
    const QByteArrayView first = QByteArrayView(name).first(SiftPaths::firstCharacterSize(name));
    if (paths.letterFolder.isEmpty() || first != paths.first)
        paths = SiftPaths::forName(m_base, name);
    return paths;
}

void SiftJob::placeIntoNewFolder(const QByteArray &source, const SiftPaths &paths,
                                 const QByteArray &name)
{
    m_journal.folderIntended(paths.letterFolderPath);
    placing([&] {
        m_fileSystem.createFolder(paths.letterFolderPath);
        return 0;
    });
    m_journal.folderMade(paths.letterFolderPath);
    m_knownFolders.insert(paths.letterFolderPath);
    log().logFolderCreated(paths.probe);
    ++m_tally.foldersCreated;
    place(source, paths, name, Target::Free);
    log().logPlaced(source, paths.letterFolder);
}

void SiftJob::placeIntoFolder(const QByteArray &source, const SiftPaths &paths,
                              const QByteArray &name)
{
    if (isSourceFolder(paths.letterFolderPath)) {
        // Nothing to do, and nothing may be written: the file is its own target.
        log().logSkipped(source, paths.letterFolder);
        m_journal.skipped(source, paths.letterFolder, name);
        ++m_tally.skipped;
    } else if (const std::optional<FileId> standing =
                   m_request.move && m_request.overwrite
                       ? m_fileSystem.fileId(paths.letterFolder + name)
                       : std::nullopt) {
        // Overwriting, a file that stands there is decided on by its identity, looked at
        // once; the move that would only say the name is taken is spared.
        settleClash(source, paths, name, standing);
    } else if (m_request.move) {
        // The move itself says whether the name is taken: one call fewer per file. Only
        // an overwrite needs the id of what it placed, and so a look at the source.
        const ListedKind listed = m_request.overwrite ? ListedKind::Unknown : m_listedKind;
        std::optional<FileId> id;
        m_journal.placeIntended(source, paths.letterFolder, name, false);
        try {
            id = placing(
                [&] { return m_fileSystem.moveFileIfAbsent(source, paths.letterFolder, listed); });
        } catch (const FsError &error) {
            // A file that vanished since it was listed, whose name is taken: a skip, as
            // the look at the letter folder first would have found it (a copy does).
            if (error.number() != ErrFileNotFound || m_request.overwrite ||
                !m_fileSystem.fileExists(paths.letterFolder + name))
                throw;
        }
        if (id) {
            m_journal.placed(paths.letterFolder, name);
            remember(*id, paths, name);
            ++m_tally.moved;
            log().logPlaced(source, paths.letterFolder);
        } else {
            settleClash(source, paths, name);
        }
    } else if (!m_fileSystem.fileExists(paths.letterFolder + name)) {
        place(source, paths, name, Target::Free);
        log().logPlaced(source, paths.letterFolder);
    } else {
        settleClash(source, paths, name);
    }
}

void SiftJob::settleClash(const QByteArray &source, const SiftPaths &paths, const QByteArray &name,
                          const std::optional<FileId> &standing)
{
    if (m_clashOptions.settle(source, paths, name))
        return;
    if (m_request.overwrite && !mustKeep(source, paths, name, standing)) {
        OldFileBackup backup(m_request, m_journal, paths.letterFolder, name);
        try {
            place(source, paths, name, Target::Replaced);
        } catch (const SameFileError &) {
            // Only the placement itself could tell that the two are one file: it is
            // left as it was.
            log().logSkipped(source, paths.letterFolder);
            m_journal.skipped(source, paths.letterFolder, name);
            ++m_tally.skipped;
            return;
        }
        backup.replaced();
        log().logOverwritten(source, paths.letterFolder);
        ++m_tally.overwritten;
    } else {
        log().logSkipped(source, paths.letterFolder);
        m_journal.skipped(source, paths.letterFolder, name);
        ++m_tally.skipped;
    }
}

// It is the source itself (a hard link, or the source folder being that letter
// folder), or a file this run has placed.
bool SiftJob::mustKeep(const QByteArray &source, const SiftPaths &paths, const QByteArray &name,
                       const std::optional<FileId> &standing)
{
    const std::optional<FileId> targetId =
        standing ? standing : m_fileSystem.fileId(paths.letterFolder + name);
    if (!targetId)
        return false;
    if (m_placed.count(*targetId) > 0 || m_fileSystem.fileId(source) == targetId)
        return true;
    return folderIgnoresCase(paths, name) && m_placedNames.contains(placedName(paths, name));
}

void SiftJob::place(const QByteArray &source, const SiftPaths &paths, const QByteArray &name,
                    Target target)
{
    const bool replace = target == Target::Replaced;
    m_journal.placeIntended(source, paths.letterFolder, name, replace);
    const FileId id = placing([&] {
        return m_request.move ? m_fileSystem.moveFile(source, paths.letterFolder, replace)
                              : m_fileSystem.copyFile(source, paths.letterFolder, replace);
    });
    m_journal.placed(paths.letterFolder, name);
    remember(id, paths, name);
    ++(m_request.move ? m_tally.moved : m_tally.copied);
}

void SiftJob::remember(const FileId &id, const SiftPaths &paths, const QByteArray &name)
{
    if (!m_request.overwrite)
        return;
    m_placed.insert(id);
    // Only where case is ignored can a later name meet a placed one spelt otherwise;
    // where that cannot be told yet, the name is kept.
    if (ignoresCase(paths, name).value_or(true))
        m_placedNames.insert(placedName(paths, name));
}

QByteArray SiftJob::placedName(const SiftPaths &paths, const QByteArray &name)
{
    auto folding = m_caseFoldings.constFind(paths.letterFolderPath);
    if (folding == m_caseFoldings.cend())
        folding = m_caseFoldings.insert(paths.letterFolderPath,
                                        m_fileSystem.caseFolding(paths.letterFolderPath));
    return paths.letterFolder + caseFolded(name, *folding);
}

bool SiftJob::folderIgnoresCase(const SiftPaths &paths, const QByteArray &name)
{
    return ignoresCase(paths, name).value_or(false);
}

std::optional<bool> SiftJob::ignoresCase(const SiftPaths &paths, const QByteArray &name)
{
    if (const auto known = m_ignoringCase.constFind(paths.letterFolderPath);
        known != m_ignoringCase.cend())
        return *known;
    std::optional<bool> answer =
        m_fileSystem.ignoresCase(m_base, paths.letterFolderPath.mid(m_base.size()));
    if (!answer)
        answer = m_fileSystem.ignoresCase(paths.letterFolder, name);
    if (answer)
        m_ignoringCase.insert(paths.letterFolderPath, *answer);
    return answer;
}

bool SiftJob::isSourceFolder(const QByteArray &letterFolderPath)
{
    auto it = m_sourceFolders.find(letterFolderPath);
    if (it == m_sourceFolders.end())
        it = m_sourceFolders.insert(
            letterFolderPath, m_fileSystem.isSameFolder(m_request.sourceFolder, letterFolderPath));
    return *it;
}
