/*
 * Judges a sift run by comparing the disk with a snapshot taken in the constructor, which
 * therefore has to run before the sift does. While the run lasts, appeared, renamed and remounted
 * edit that snapshot and savedAnew notes new bytes beside it, so that changes made by others are
 * not blamed on the run. Afterwards placementFor turns a listed name into tree keys, and afterRun
 * replays the list in order, growing an expected tree, log and tally that it compares with the
 * real ones at the end. afterCrash and afterUndo start from the same snapshot but read no log.
 * Problems come back as lines of text, empty when there are none.
 */
#include "SiftInvariant.h"

#include "platform/fs/NumberedName.h"
#include "platform/fs/VisibleName.h"
#include "sift/SiftLog.h"
#include "sift/SiftPaths.h"
#include "sift/SiftTally.h"
#include "sift/StringLog.h"

#include <QRegularExpression>
#include <QSet>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path with links and "." resolved, as the tree walk names it; the path itself
// when nothing stands there.
QByteArray resolved(const QByteArray &path)
{
    // realpath may write up to PATH_MAX bytes, the closing null included, so the buffer must not
    // be smaller.
    char buffer[PATH_MAX];
    if (::realpath(path.constData(), buffer))
        return QByteArray(buffer);
    return path;
}

// Resolves the folder only and appends the name as it stands. Were the whole path resolved, a
// listed link would be looked up under the name of what it points to.
QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return SiftPaths::joinPath(resolved(folder), name);
}

// Device and inode together name a file, so two hard links to it count as the same file although
// their paths differ. An inode number alone may recur on another volume.
bool sameFile(const TreeEntry &a, const TreeEntry &b)
{
    return a.device == b.device && a.inode == b.inode;
}

// Whether a file placed at target carries the source's bytes, mode and time (a
// link's target content where the link itself could not be moved). A file that does
// not keep its owner and group never keeps the set-user-id and set-group-id bits; a
// move by root keeps owner and group, and a move keeps extended attributes where both
// sides have them.
bool carries(const TreeEntry &placed, const TreeEntry &source, bool move)
{
    if (source.kind == TreeEntry::Kind::Link) {
        // Link against link compares the content recorded for the links themselves; a regular file
        // in a link's place is held to linkedContent instead, and its mode and time are not
        // compared.
        if (placed.kind == TreeEntry::Kind::Link)
            return placed.content == source.content;
        return placed.kind == TreeEntry::Kind::File && placed.content == source.linkedContent;
    }
    if (placed.kind != source.kind || placed.content != source.content)
        return false;
    // A volume without mode bits and owners (FAT, exFAT, NTFS) shows its own, and counts
    // time in steps of up to 2 s.
    if (!placed.keepsUnixMetadata || !source.keepsUnixMetadata)
        return qAbs(placed.modified.tv_sec - source.modified.tv_sec) <= 2;
    // Both sides keep Unix metadata here, so the time must agree to the nanosecond; the 2 s
    // tolerance is for the other volumes only.
    if (placed.modified.tv_sec != source.modified.tv_sec ||
        placed.modified.tv_nsec != source.modified.tv_nsec)
        return false;
    const bool ownerKept = placed.owner == source.owner && placed.group == source.group;
    // A source of mode 04755 must arrive as 04755 when owner and group were kept, and as 0755 when
    // either differs, since the mask 06000 takes out both set-id bits.
    if (placed.mode != (ownerKept ? source.mode : source.mode & ~mode_t(06000)))
        return false;
    // A copy is done here: a different owner or group has only changed the mode expected above,
    // and extended attributes are not compared.
    if (!move)
        return true;
    // Root can give a file any owner, so a move by root that lost owner or group fails. Attributes
    // count only when they could be read on both sides; unknown ones are no evidence of a loss.
    return (ownerKept || ::geteuid() != 0) && (!placed.attributesKnown || !source.attributesKnown ||
                                               placed.attributes == source.attributes);
}

// The entries under folder from, now under folder to.
void moveSubtree(FileTree &tree, const QByteArray &from, const QByteArray &to)
{
    // The slash keeps siblings out: with from "/s/a", the key "/s/ab" does not match. It also
    // leaves out the entry of the folder itself, which the caller has to move.
    const QByteArray prefix = from + '/';
    // The tree is ordered by path, so the keys that share the prefix stand together: the walk
    // starts at the first and ends at the first key without it.
    for (auto it = tree.lower_bound(prefix); it != tree.end() && it->first.startsWith(prefix);) {
        // The part cut off keeps its leading slash: from "/s/a" to "/d/a", the key "/s/a/x"
        // becomes "/d/a" + "/x".
        tree[to + it->first.mid(from.size())] = it->second;
        it = tree.erase(it);
    }
}

// A link to a folder counts as well, so a letter folder that is such a link is not taken for one
// the run still had to make. Null, for nothing there, gives false.
bool isFolderLike(const TreeEntry *entry)
{
    return entry && (entry->kind == TreeEntry::Kind::Folder ||
                     (entry->kind == TreeEntry::Kind::Link && entry->linksToFolder));
}

// The pointer leads into the tree itself and must not be used once that entry is erased.
const TreeEntry *find(const FileTree &tree, const QByteArray &path)
{
    const auto it = tree.find(path);
    return it == tree.end() ? nullptr : &it->second;
}

// Untouched: gone in both, or the very same file with the same content.
bool unchanged(const TreeEntry *before, const TreeEntry *after)
{
    if (!before || !after)
        return !before && !after;
    // A folder is held to its identity alone, because its modification time moves whenever an
    // entry is added to it or taken out.
    if (before->kind == TreeEntry::Kind::Folder)
        return after->kind == TreeEntry::Kind::Folder && sameFile(*before, *after);
    // Equal bytes are not enough: a file written anew under the old name has another inode and
    // counts as changed.
    return sameFile(*before, *after) && sameContent(*before, *after) &&
           sameOwnership(*before, *after);
}

QString describe(const QByteArray &path, const TreeEntry *entry)
{
    QString text = QString::fromLatin1(printable(path));
    if (!entry)
        return text + QStringLiteral(" (absent)");
    // The kind is used as an index, so these words must stand in the order of the TreeEntry::Kind
    // values.
    static const char *const kinds[] = {"file", "folder", "link", "special"};
    // Only the first 24 bytes are shown, the mode is in octal, and the nanoseconds are padded to
    // nine digits, so that 5 ns reads as .000000005 and not as .5.
    return text + QStringLiteral(" (%1 of %2 bytes \"%3\", mode %4, modified %5.%6)")
                      .arg(QLatin1String(kinds[int(entry->kind)]))
                      .arg(entry->content.size())
                      .arg(QString::fromLatin1(printable(entry->content.left(24))))
                      .arg(entry->mode, 0, 8)
                      .arg(entry->modified.tv_sec)
                      .arg(entry->modified.tv_nsec, 9, 10, QLatin1Char('0'));
}

} // namespace

SiftInvariant::SiftInvariant(const SiftRequest &request, const QList<QByteArray> &extraRoots)
    : m_request(request)
{
    // The roots are resolved once, here, so that the snapshots before and after the run walk the
    // same paths even if a link on the way is changed in between.
    m_roots << resolved(request.sourceFolder) << resolved(request.destinationFolder);
    for (const QByteArray &root : extraRoots)
        m_roots << resolved(root);
    m_before = snapshotTree(m_roots);
}

// The snapshot keeps the old version, against which a placed file is still compared. Only the new
// bytes are noted, for afterRun to tell whether the source was kept.
void SiftInvariant::savedAnew(const QByteArray &path, const QByteArray &content)
{
    const qsizetype slash = path.lastIndexOf('/');
    m_savedAnew.insert(joined(path.left(slash), path.mid(slash + 1)), content);
}

void SiftInvariant::renamed(const QByteArray &from, const QByteArray &to)
{
    // Resolves the parent folder and not the entry, so the key can be worked out whether the
    // rename has already happened or not.
    const auto keyOf = [](const QByteArray &path) {
        const qsizetype slash = path.lastIndexOf('/');
        return treeKey(joined(path.left(slash), path.mid(slash + 1)));
    };
    const QByteArray fromKey = keyOf(from);
    const QByteArray toKey = keyOf(to);
    // The entry itself is moved by hand, since moveSubtree takes only what lies below it. It keeps
    // its device and inode, as a file does when it is renamed within a volume, so unchanged still
    // recognises it.
    if (const auto it = m_before.find(fromKey); it != m_before.end()) {
        m_before[toKey] = it->second;
        m_before.erase(fromKey);
    }
    moveSubtree(m_before, fromKey, toKey);
}

// Has to be called once the new mount stands, as the device number is read from the folder at this
// moment. A folder that is not in the snapshot, or that cannot be read, leaves everything as it
// was.
void SiftInvariant::remounted(const QByteArray &folder)
{
    const QByteArray key = treeKey(resolved(folder));
    struct stat now;
    const auto root = m_before.find(key);
    if (root == m_before.end() || ::stat(folder.constData(), &now) != 0)
        return;
    // The old number is saved before the root entry is overwritten, because the loop needs it to
    // tell which entries belonged to the volume.
    const dev_t was = root->second.device;
    root->second.device = now.st_dev;
    const QByteArray prefix = key + '/';
    for (auto it = m_before.lower_bound(prefix);
         it != m_before.end() && it->first.startsWith(prefix); ++it) {
        // Entries of another volume mounted further down keep their own number. Without the
        // change, sameFile would fail for each file of the remounted volume and report it as
        // changed.
        if (it->second.device == was)
            it->second.device = now.st_dev;
    }
}

void SiftInvariant::appeared(const QByteArray &path)
{
    // The folder resolved, never the entry itself: it may be a link.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray at = joined(path.left(slash), path.mid(slash + 1));
    // Keyed as the walk keys it: case-folded where the folder ignores case.
    const QByteArray key = treeKey(at);
    // A folder that appeared brings along all that is in it. Cutting at.size() bytes leaves
    // nothing for the entry itself and "/x" for a child x, which is then appended to the folded
    // key.
    for (auto &[appearedPath, entry] : snapshotTree({at}))
        m_before[key + appearedPath.mid(at.size())] = entry;
}

// Goes by the wording of the failure, so this phrase and the message have to be changed together.
bool SiftInvariant::saysBothPlaces(const QString &failure)
{
    return failure.contains(QStringLiteral("may stand in both places"));
}

bool SiftInvariant::isTemporaryName(const QByteArray &path)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    // sizeof counts the closing null, hence the - 1: the stem is 15 bytes, so a ".part" name has
    // 20 and an ".old" name 19. The six characters in the middle are not looked at, only their
    // number.
    const qsizetype stem = qsizetype(sizeof ".ordwick-XXXXXX") - 1;
    return name.startsWith(".ordwick-") && ((name.size() == stem + 5 && name.endsWith(".part")) ||
                                            (name.size() == stem + 4 && name.endsWith(".old")));
}

// Called after the run, so a letter folder the run has made, or one that is a link, resolves to
// where the files really stand. The keys go through treeKey to match the snapshots, while
// logSource keeps the request's own spelling because the log is compared as text.
SiftInvariant::Placement SiftInvariant::placementFor(const QByteArray &name) const
{
    const SiftPaths paths =
        SiftPaths::forName(SiftPaths::destinationBase(m_request.destinationFolder), name);
    Placement placement;
    placement.name = name;
    placement.source = treeKey(joined(m_request.sourceFolder, name));
    placement.logSource = SiftPaths::joinPath(m_request.sourceFolder, name);
    const QByteArray letterFolderPath = resolved(paths.letterFolderPath);
    placement.letterFolderPath = treeKey(letterFolderPath);
    placement.letterFolder = paths.letterFolder;
    placement.probe = paths.probe;
    placement.target = treeKey(SiftPaths::joinPath(letterFolderPath, name));
    return placement;
}

FileTree SiftInvariant::after() const
{
    return snapshotTree(m_roots);
}

// Takes the names in the order of the request, since one file's fate depends on those before it: a
// target may already be filled by this run, and after a stop nothing more may move. What is found
// on disk and in the log picks the reading of each file; the final comparisons then test whether
// all the readings together hold.
QString SiftInvariant::afterRun(const RunRecord &record) const
{
    const FileTree now = after();
    QStringList problems;
    FileTree expected = m_before;
    QSet<QByteArray> touched;       // paths whose entry is expected to have changed
    QSet<QByteArray> placedTargets; // files this run put in place
    // Remembers letter folders already logged, so that a second file of the same folder does not
    // add a second line or count.
    QSet<QByteArray> madeFolders;
    SiftTally tally;
    StringLog expectedLog;
    SiftLog log(expectedLog);
    // Whether the run's log goes on from what is expected so far with line. Each call
    // compares only what was added since the last agreeing one, so that a run of many
    // skips is checked in linear time.
    qsizetype agreed = 0;
    const auto logGoesOnWith = [&](const QString &line) {
        const QStringView actual(record.log);
        const QStringView expected(expectedLog.text());
        // The length is tested first because sliced needs a range inside the text. With 100
        // characters agreed, 140 expected and a line of 30, the log must have at least 170; then
        // 100 to 140 are compared here and 140 to 170 below.
        if (actual.size() < expected.size() + line.size() ||
            actual.sliced(agreed, expected.size() - agreed) != expected.sliced(agreed))
            return false;
        // May move forward even when the line then differs, as the text before it did agree and
        // expectedLog only grows.
        agreed = expected.size();
        return actual.sliced(agreed, line.size()) == line;
    };
    const SiftRequest &request = m_request;
    // The window's message, or the command-line tool's line.
    static const QRegularExpression noFilesLine(
        QStringLiteral("^ordwick-sift: .*: no files match the mask \\("));
    // With no names the loop below does nothing and the log's full text is not compared; the
    // outcome, the one message, the control characters and the tree still are.
    if (request.names.isEmpty()) {
        if (record.outcome != SiftOutcome::NoFiles)
            problems << QStringLiteral("a run without files did not end as such");
        if (record.messages.size() != 1 ||
            !(record.messages.value(0).startsWith(QStringLiteral("No files match the mask (")) ||
              noFilesLine.match(record.messages.value(0)).hasMatch()))
            problems << QStringLiteral("expected the one message for an empty list, got: ") +
                            record.messages.join(QStringLiteral(" | "));
    }

    log.logRunStart();
    // Index of the file the run stopped at, -1 while it has not stopped. From then on the
    // remaining files add no lines to the expected log and must be untouched.
    qsizetype failedAt = -1;
    for (qsizetype i = 0; i < request.names.size(); ++i) {
        const Placement placement = placementFor(request.names[i]);
        const TreeEntry *sourceBefore = find(m_before, placement.source);
        const TreeEntry *sourceNow = find(now, placement.source);
        // Looked up in expected and not in m_before, so a file that this run placed earlier under
        // the same target counts as standing there.
        const TreeEntry *targetBefore = find(expected, placement.target);
        const TreeEntry *targetNow = find(now, placement.target);
        const QString fileText = QString::fromLatin1(printable(placement.source));
        if (failedAt >= 0) {
            if (!unchanged(sourceBefore, sourceNow) ||
                (placement.target != placement.source &&
                 !unchanged(find(m_before, placement.target), targetNow)))
                problems << QStringLiteral("%1 was touched after the run failed").arg(fileText);
            continue;
        }

        // The letter folder's line comes first whenever the run had to make it.
        const bool folderWasThere = isFolderLike(find(m_before, placement.letterFolderPath)) ||
                                    madeFolders.contains(placement.letterFolderPath);
        const bool folderIsThere = isFolderLike(find(now, placement.letterFolderPath));
        // Settled before the file itself, so the folder's line and count are expected even if the
        // run then stopped at this very file.
        const bool folderMade = !folderWasThere && folderIsThere;
        if (folderMade) {
            madeFolders.insert(placement.letterFolderPath);
            log.logFolderCreated(placement.probe);
            ++tally.foldersCreated;
            // Only the kind is filled in. That is enough, because paths in touched are compared by
            // kind alone at the end.
            TreeEntry folder;
            folder.kind = TreeEntry::Kind::Folder;
            expected[placement.letterFolderPath] = folder;
            touched.insert(placement.letterFolderPath);
        }

        // True as well when the target is another hard link to the source: placing would then
        // replace the file with itself, so only a skip or a stop is accepted.
        const bool sameFileThere =
            placement.target == placement.source ||
            (targetBefore && sourceBefore && sameFile(*targetBefore, *sourceBefore));
        // A source saved anew meanwhile is kept when its new version stands.
        const auto savedAnew = m_savedAnew.constFind(placement.source);
        const bool wasSavedAnew = savedAnew != m_savedAnew.cend();
        // The file saved anew has another inode, so it is recognised by its bytes; comparing it
        // with the old entry would always call it changed.
        const bool sourceKept = wasSavedAnew
                                    ? sourceNow && sourceNow->kind == TreeEntry::Kind::File &&
                                          sourceNow->content == *savedAnew
                                    : unchanged(sourceBefore, sourceNow);
        const bool targetKept = sameFileThere || unchanged(targetBefore, targetNow);
        const bool occupied = targetBefore != nullptr;

        // Settled by a choice of the request: left out as holding the bytes of the file of
        // its name (or of a numbered one), or kept beside it under the first numbered name
        // free, as the log says.
        const auto settledByChoice = [&] {
            const QByteArray letterFolder = resolved(placement.letterFolderPath);
            // n = 0 stands for the plain name, 1 to 100 for the numbered ones. The search ends at
            // the first identical file the log names or at the first free name; if neither turns
            // up, the file is left to the general checks.
            for (int n = 0; n <= 100; ++n) {
                const QByteArray name =
                    n == 0 ? placement.name : NumberedName::numbered(placement.name, n);
                const QByteArray path =
                    n == 0 ? placement.target : treeKey(SiftPaths::joinPath(letterFolder, name));
                const QByteArray shown =
                    n == 0 ? placement.letterFolder : placement.letterFolder + name;
                const TreeEntry *standing = find(expected, path);
                const TreeEntry *standingNow = find(now, path);
                // The source of an identical file may go only when the request both moves and
                // removes identical files; otherwise it must still be there.
                const bool removes = request.move && request.removeIdentical;
                if (standing && request.skipIdentical && standing->kind == TreeEntry::Kind::File &&
                    sourceBefore->kind == TreeEntry::Kind::File &&
                    standing->content == sourceBefore->content &&
                    !sameFile(*standing, *sourceBefore) && unchanged(standing, standingNow) &&
                    (removes ? sourceNow == nullptr : sourceKept)) {
                    // Unless it came after the run looked: then the run went on past it.
                    StringLog line;
                    // The line is first written to a log of its own. The expected log can only be
                    // added to, so a guess that proves wrong must not reach it.
                    SiftLog(line).logIdentical(placement.logSource, shown, removes);
                    if (logGoesOnWith(line.text())) {
                        log.logIdentical(placement.logSource, shown, removes);
                        ++tally.skipped;
                        log.logCaretToEnd();
                        if (removes) {
                            expected.erase(placement.source);
                            touched.insert(placement.source);
                        }
                        return true;
                    }
                }
                // Without renaming, only the plain name is of interest, and the file falls through
                // to the checks for skip, overwrite or stop.
                if (!request.renameOnConflict)
                    return false;
                // A name taken by a file that was not skipped as identical leads on to the next
                // number. If the plain name and number 1 are taken and 2 is free, the file must
                // stand under 2.
                if (standing)
                    continue;
                StringLog line;
                SiftLog(line).logRenamed(placement.logSource, shown);
                // This is the first free name, so a file not found complete here, or not logged
                // so, was not settled by renaming; higher numbers are not tried.
                if (!standingNow || !carries(*standingNow, *sourceBefore, request.move) ||
                    !(request.move ? sourceNow == nullptr : sourceKept) ||
                    !logGoesOnWith(line.text()))
                    return false;
                // Taken over from the disk, so that a later file in the list finds this name
                // occupied and goes on to the next.
                expected[path] = *standingNow;
                touched.insert(path);
                touched.insert(placement.source);
                placedTargets.insert(path);
                if (request.move) {
                    expected.erase(placement.source);
                    ++tally.moved;
                } else {
                    ++tally.copied;
                }
                log.logRenamed(placement.logSource, shown);
                log.logCaretToEnd();
                return true;
            }
            return false;
        };
        // The lambda reads sourceBefore without a test of its own, so that check has to come
        // before the call.
        if (occupied && !sameFileThere && !wasSavedAnew && sourceBefore &&
            (request.renameOnConflict || request.skipIdentical) && settledByChoice())
            continue;

        // Nothing moved, so the disk cannot tell a skip from a stop; only the log can. A skip
        // needs an occupied target and a reason not to replace it, and its line must come next in
        // the log. Otherwise the run is taken to have stopped here, which the outcome has to
        // confirm further down.
        if (sourceKept && targetKept) {
            // Left alone: a skip the log tells, or the file the run stopped at. A file
            // listed but gone before the run (a stale list) can only end up here.
            const bool mayBeSkipped = occupied && (!request.overwrite || sameFileThere ||
                                                   placedTargets.contains(placement.target));
            StringLog skipLine;
            SiftLog(skipLine).logSkipped(placement.logSource, placement.letterFolder);
            if (mayBeSkipped && logGoesOnWith(skipLine.text())) {
                if (wasSavedAnew)
                    expected[placement.source] = *sourceNow; // the new version stays
                log.logSkipped(placement.logSource, placement.letterFolder);
                ++tally.skipped;
                log.logCaretToEnd();
                continue;
            }
            failedAt = i;
            continue;
        }

        const bool placedComplete =
            sourceBefore && targetNow && carries(*targetNow, *sourceBefore, request.move);
        // Run wherever something has reached the target: replacing needs overwrite, and even then
        // neither the source itself nor a file placed by this run may be replaced.
        const auto checkReplaced = [&] {
            if (occupied && !request.overwrite)
                problems << QStringLiteral("%1 replaced %2 although overwrite was off")
                                .arg(fileText, describe(placement.target, targetBefore));
            if (occupied && (sameFileThere || placedTargets.contains(placement.target)))
                problems << QStringLiteral("%1 replaced the file itself or this run's own work")
                                .arg(fileText);
        };
        if (wasSavedAnew && sourceKept)
            expected[placement.source] = *sourceNow;
        const bool keptBoth = m_mayKeepBoth || saysBothPlaces(record.failure);
        // The file gets no line in the log and is not counted, though its copy stands: expected
        // takes the copy in, and the run must have ended here.
        if (request.move && placedComplete && sourceKept && (keptBoth || wasSavedAnew)) {
            // A move that could not, or must not, delete its source keeps both and stops.
            checkReplaced();
            expected[placement.target] = *targetNow;
            touched.insert(placement.target);
            failedAt = i;
            continue;
        }
        const auto loggedAsPlaced = [&] {
            StringLog placedLine;
            if (occupied)
                SiftLog(placedLine).logOverwritten(placement.logSource, placement.letterFolder);
            else
                SiftLog(placedLine).logPlaced(placement.logSource, placement.letterFolder);
            return logGoesOnWith(placedLine.text());
        };
        // The log decides again: had the file its line, it would count as placed and the failure
        // would belong to a later file.
        if (request.move && placedComplete && !sourceNow && !wasSavedAnew &&
            saysBothPlaces(record.failure) && !loggedAsPlaced()) {
            // The failure says the file may stand in both places, and its source went all
            // the same: the run stopped at it, the file whole at its destination.
            checkReplaced();
            expected.erase(placement.source);
            expected[placement.target] = *targetNow;
            touched.insert(placement.source);
            touched.insert(placement.target);
            failedAt = i;
            continue;
        }
        // A copy must leave its source, and so must a move whose source was saved anew; any other
        // move must have taken it away.
        const bool sourceAsItMust =
            request.move && !wasSavedAnew ? sourceNow == nullptr : sourceKept;
        // None of the allowed readings fits. Marking the file as the stop means that those after
        // it are still checked, as untouched.
        if (!placedComplete || !sourceAsItMust || folderIsThere == false) {
            problems << QStringLiteral("%1 was neither left alone nor placed: source now %2, "
                                       "target now %3")
                            .arg(fileText, describe(placement.source, sourceNow),
                                 describe(placement.target, targetNow));
            failedAt = i;
            continue;
        }
        // From here on sourceBefore and targetNow are not null, since placedComplete asks for
        // both.
        checkReplaced();
        // Only regular files and links are placed: a folder, FIFO, device or socket that
        // stands under a listed name is left where it is.
        if (sourceBefore->kind == TreeEntry::Kind::Folder ||
            sourceBefore->kind == TreeEntry::Kind::Other)
            problems << QStringLiteral("%1 was placed, yet it is no regular file or link: %2")
                            .arg(fileText, describe(placement.source, sourceBefore));

        if (request.move) {
            expected.erase(placement.source);
            // A folder that took a listed file's name, moved whole, takes what is in it along.
            if (sourceBefore->kind == TreeEntry::Kind::Folder)
                moveSubtree(expected, placement.source, placement.target);
            ++tally.moved;
        } else {
            ++tally.copied;
        }
        expected[placement.target] = *targetNow;
        touched.insert(placement.source);
        touched.insert(placement.target);
        placedTargets.insert(placement.target);
        if (occupied) {
            log.logOverwritten(placement.logSource, placement.letterFolder);
            // Counted on top of moved or copied, so one overwritten file raises two figures of the
            // summary.
            ++tally.overwritten;
        } else {
            log.logPlaced(placement.logSource, placement.letterFolder);
        }
        log.logCaretToEnd();
    }

    if (!request.names.isEmpty()) {
        // Interruption is accepted only when some file was left unsettled. If all of them were
        // settled, the last branch demands a completed run, whatever stopped it.
        if (failedAt >= 0 && record.outcome == SiftOutcome::Interrupted) {
            log.logInterrupted(SiftRun::interruptionCause(record.interruption));
            if (!record.messages.isEmpty())
                problems << QStringLiteral("an interrupted run showed: ") +
                                record.messages.join(QStringLiteral(" | "));
        } else if (failedAt >= 0) {
            // Nothing is added to the expected log here: a failed run's log ends with what was
            // logged up to the file it stopped at, without a summary.
            if (record.outcome != SiftOutcome::Failed)
                problems << QStringLiteral("file %1 was left alone without a reason, yet the "
                                           "run did not fail")
                                .arg(QString::fromLatin1(printable(request.names[failedAt])));
            // The window's message, or the command-line tool's line.
            static const QRegularExpression failure(
                QStringLiteral("^Error \\d+\\.  Please help me fix bugs\\.  E-mail me at |"
                               "^ordwick-sift: .* \\(error \\d+\\)$"));
            if (record.messages.size() != 1 || !failure.match(record.messages.value(0)).hasMatch())
                problems << QStringLiteral("expected one failure message, got: ") +
                                record.messages.join(QStringLiteral(" | "));
        } else {
            log.logSummary(tally);
            if (record.outcome != SiftOutcome::Completed)
                problems << QStringLiteral("every file was sifted, yet the run did not complete");
            if (!record.messages.isEmpty())
                problems << QStringLiteral("a completed run showed: ") +
                                record.messages.join(QStringLiteral(" | "));
        }
        // The calls of logGoesOnWith only chose between readings; this compares the whole text, so
        // a missing, extra or misplaced line shows up here.
        if (record.log != expectedLog.text())
            problems << QStringLiteral("the log does not tell what happened on disk.\n"
                                       "expected:\n%1\nactual:\n%2")
                            .arg(expectedLog.text(), record.log);
    }
    // One entry, one line: the only line breaks are the log's own CR LF, and no
    // character that moves or rewrites a line, or turns the direction of what follows,
    // stands in it.
    const QString &text = record.log;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only the pair is let through, and both its characters are stepped over. A CR or LF alone
        // is below 0x20 and is reported, as is a tab.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E ||
            c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
            c == 0x061C) {
            problems << QStringLiteral("the log holds a raw control character U+%1 at %2")
                            .arg(int(c), 4, 16, QLatin1Char('0'))
                            .arg(i);
            // The first one found is enough; one bad name could otherwise fill the report.
            break;
        }
    }

    // Nothing else may have changed, appeared or gone.
    for (const auto &[path, entry] : now) {
        // An entry in touched is compared by kind only, as its content was judged while its file
        // was settled or it is a folder's placeholder. Any other must be the very same file as
        // before.
        const TreeEntry *wanted = find(expected, path);
        if (!wanted) {
            problems << (isTemporaryName(path) ? QStringLiteral("temporary file left: %1")
                                               : QStringLiteral("unexpected entry: %1"))
                            .arg(describe(path, &entry));
        } else if (touched.contains(path) ? (wanted->kind != entry.kind)
                                          : !unchanged(wanted, &entry)) {
            problems << QStringLiteral("changed: %1, was %2")
                            .arg(describe(path, &entry), describe(path, wanted));
        }
    }
    // The other direction: the loop above sees only what stands now, so an entry that vanished can
    // be found only from the expected side.
    for (const auto &[path, entry] : expected) {
        if (!now.count(path))
            problems << QStringLiteral("lost: %1").arg(describe(path, &entry));
    }
    return problems.join(QLatin1Char('\n'));
}

// How far the run came is unknown, so no order, log or outcome is considered and each file is
// judged by itself.
QString SiftInvariant::afterCrash(QList<QByteArray> *leftovers) const
{
    const FileTree now = after();
    QStringList problems;
    QSet<QByteArray> accounted;
    for (const QByteArray &name : m_request.names) {
        const Placement placement = placementFor(name);
        const TreeEntry *sourceBefore = find(m_before, placement.source);
        // A name with no file before the run has nothing to lose. Its target is not accounted for
        // either, so the general loop below checks it.
        if (!sourceBefore)
            continue;
        const TreeEntry *sourceNow = find(now, placement.source);
        const TreeEntry *targetNow = find(now, placement.target);
        const bool sourceIntact = unchanged(sourceBefore, sourceNow);
        // When source and target are one path, the file cannot vouch for itself as its own copy;
        // it must then be intact.
        const bool placedComplete = placement.target != placement.source && targetNow &&
                                    carries(*targetNow, *sourceBefore, m_request.move);
        // One whole file is enough, and both are accepted: a move may be killed after the copy is
        // complete and before the source is deleted.
        if (!sourceIntact && !placedComplete)
            problems << QStringLiteral("lost or incomplete: %1; target now %2")
                            .arg(describe(placement.source, sourceNow),
                                 describe(placement.target, targetNow));
        if (sourceNow && !sourceIntact)
            problems
                << QStringLiteral("source changed: %1").arg(describe(placement.source, sourceNow));
        // A target may be complete or still what stood there before the run. Anything else, such
        // as a half-written file, is reported.
        if (targetNow && !placedComplete && !unchanged(find(m_before, placement.target), targetNow))
            problems << QStringLiteral("target neither old nor complete: %1")
                            .arg(describe(placement.target, targetNow));
        // The letter folder is listed too, as the run may or may not have come to make it; the
        // loops below then pass over all three paths.
        accounted << placement.source << placement.target << placement.letterFolderPath;
    }
    for (const auto &[path, entry] : now) {
        if (accounted.contains(path))
            continue;
        const TreeEntry *was = find(m_before, path);
        if (was) {
            if (!unchanged(was, &entry))
                problems << QStringLiteral("changed: %1").arg(describe(path, &entry));
        } else if (isTemporaryName(path) && entry.kind == TreeEntry::Kind::File) {
            // Added to the list without clearing it, so a caller that uses one list for several
            // checks gets them all. A null list means the files are accepted but not named.
            if (leftovers)
                leftovers->append(path);
        } else {
            problems << QStringLiteral("unexpected entry: %1").arg(describe(path, &entry));
        }
    }
    for (const auto &[path, entry] : m_before) {
        if (!accounted.contains(path) && !now.count(path))
            problems << QStringLiteral("lost: %1").arg(describe(path, &entry));
    }
    return problems.join(QLatin1Char('\n'));
}

QString SiftInvariant::afterUndo(const QSet<QByteArray> &leftAlone,
                                 QList<QByteArray> *leftovers) const
{
    const FileTree now = after();
    QStringList problems;
    for (const auto &[path, entry] : m_before) {
        // Compared with the keys of the snapshot as they are, so the caller has to give these
        // paths resolved and folded in the same way.
        if (leftAlone.contains(path))
            continue;
        const TreeEntry *standing = find(now, path);
        if (!standing)
            problems << QStringLiteral("not put back: %1").arg(describe(path, &entry));
        else if (!sameContent(entry, *standing))
            problems << QStringLiteral("not as it was: %1, now %2")
                            .arg(describe(path, &entry), describe(path, standing));
    }
    // Finds what the run added and the undo did not take away, such as a letter folder that was
    // not there before.
    for (const auto &[path, entry] : now) {
        if (find(m_before, path) || leftAlone.contains(path))
            continue;
        if (isTemporaryName(path) && entry.kind == TreeEntry::Kind::File) {
            if (leftovers)
                leftovers->append(path);
        } else {
            problems << QStringLiteral("left by the run: %1").arg(describe(path, &entry));
        }
    }
    return problems.join(QLatin1Char('\n'));
}
