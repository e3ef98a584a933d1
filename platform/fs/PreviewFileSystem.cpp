/*
 * Plays through moves, copies, deletions and new folders in memory, so that later questions are
 * answered as if they had happened on disk. Lookups take a recorded entry first, then rule out
 * folders made here, and only then ask the real service. An entry that stands names its origin,
 * the path on disk that holds its bytes; one that does not stand hides the name. Each change to a
 * file must put the folder's key into m_changedFolders as well as the entry into m_entries,
 * because changed() passes over folders not listed there.
 */
#include "platform/fs/PreviewFileSystem.h"

#include "platform/fs/CaseFold.h"
#include "platform/fs/ErrnoTable.h"
#include "platform/fs/FsError.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/PathProbe.h"

#include <QCoreApplication>

#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <climits>
#include <cstdlib>

namespace {

// "x" gives ".", "/x" gives "/" and "/a/x" gives "/a". The result is never empty, and climbing by
// it ends at "." or "/".
QByteArray folderPart(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray namePart(const QByteArray &path)
{
    // Without a slash lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QString placingText(bool move, const QByteArray &folder)
{
    return move ? QCoreApplication::translate("PreviewFileSystem", "cannot move to %1")
                      .arg(displayName(folder))
                : QCoreApplication::translate("PreviewFileSystem", "cannot copy to %1")
                      .arg(displayName(folder));
}

// The file a link leads to, as a copy reads it; the path itself where it leads nowhere.
QByteArray resolved(const QByteArray &path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.constData(), buffer) ? QByteArray(buffer) : path;
}

} // namespace

PreviewFileSystem::PreviewFileSystem(FileSystem &real) : m_real(real) {}

// Works on the text alone: "/a/./" loses "/", then "/.", and becomes "/a". The size checks keep
// "/" itself from being chopped to nothing.
QByteArray PreviewFileSystem::folderKey(const QByteArray &folder)
{
    QByteArray key = folder;
    for (;;) {
        if (key.size() > 1 && key.endsWith('/'))
            key.chop(1);
        else if (key.size() > 2 && key.endsWith("/."))
            key.chop(2);
        else
            return key;
    }
}

// Where the folder ignores case, names that differ only in case share one key, so an entry is
// found under either spelling.
QByteArray PreviewFileSystem::entryKey(const QByteArray &path)
{
    const QByteArray folder = folderKey(folderPart(path));
    const QByteArray name = namePart(path);
    const std::optional<CaseFolding> &folding = foldingOf(folder);
    return joined(folder, folding ? caseFolded(name, *folding) : name);
}

const PreviewFileSystem::Entry *PreviewFileSystem::changed(const QByteArray &path)
{
    // Asked first because entryKey may have to list the folder on disk to learn its case rule,
    // which is needless where nothing was recorded.
    if (!m_changedFolders.contains(folderKey(folderPart(path))))
        return nullptr;
    const auto entry = m_entries.constFind(entryKey(path));
    return entry == m_entries.cend() ? nullptr : &*entry;
}

bool PreviewFileSystem::isMade(const QByteArray &folder) const
{
    return m_madeFolders.contains(folderKey(folder));
}

// Empty means that no file stands at path. Origins carry through chains: after /a/x is moved to /b
// and from there to /c, the origin of /c/x is still /a/x, where the bytes are.
QByteArray PreviewFileSystem::originOf(const QByteArray &path)
{
    if (const Entry *entry = changed(path))
        return entry->stands ? entry->origin : QByteArray();
    return !isMade(folderPart(path)) && m_real.fileExists(path) ? path : QByteArray();
}

bool PreviewFileSystem::folderExists(const QByteArray &path)
{
    return isMade(path) || m_real.folderExists(path);
}

bool PreviewFileSystem::fileExists(const QByteArray &path)
{
    if (const Entry *entry = changed(path))
        return entry->stands;
    return !isMade(folderPart(path)) && m_real.fileExists(path);
}

// The parent must stand already, on disk or made here, so nested folders are created from the
// outside in.
void PreviewFileSystem::createFolder(const QByteArray &path)
{
    const QString action = QCoreApplication::translate("PreviewFileSystem", "cannot create folder");
    if (folderExists(path) || fileExists(path))
        throw errnoError(EEXIST, path, PathKind::Folder, action);
    if (!folderExists(folderPart(path)))
        throw errnoError(ENOENT, path, PathKind::Folder, action);
    m_madeFolders.insert(folderKey(path));
}

// The checks come before the first insert, so a refusal leaves the recorded changes as they were.
// The id returned is the source's own for a move within a device, and a new one otherwise.
FileId PreviewFileSystem::place(const QByteArray &source, const QByteArray &folder,
                                const QByteArray &name, bool move, bool replace)
{
    const QString action = placingText(move, folder);
    const QByteArray target = joined(folder, name);
    if (!folderExists(folder))
        throw errnoError(ENOENT, folder, PathKind::Folder, action);
    const QByteArray origin = originOf(source);
    const std::optional<FileId> sourceId = fileId(source);
    if (origin.isEmpty() || !sourceId)
        throw errnoError(ENOENT, source, PathKind::File, action);
    // With replace a file may take another file's place, but a folder standing under the name is
    // refused either way.
    if (folderExists(target) || (!replace && fileExists(target)))
        throw errnoError(EEXIST, target, PathKind::File, action);

    Entry entry;
    entry.stands = true;
    // A move takes a link along as it is, while a copy gets the bytes of the file the link leads
    // to.
    entry.origin = move ? origin : resolved(origin);
    // A move between devices is a copy that takes the source's place.
    const std::optional<FileId> folderId = m_real.fileId(standingFolder(folder));
    // A folder made here has no device of its own, so the nearest one on disk answers for it: for
    // /a/new made under an existing /a, the device of /a is compared. An unknown device counts as
    // a crossing.
    entry.copy = !move || !folderId || folderId->device != sourceId->device;
    entry.id = entry.copy ? FileId{dev_t(-1), ++m_lastCopy} : *sourceId;
    const QByteArray key = folderKey(folder);
    m_changedFolders.insert(key);
    m_entries.insert(entryKey(target), entry);
    if (move) {
        m_changedFolders.insert(folderKey(folderPart(source)));
        m_entries.insert(entryKey(source), Entry());
    }
    return entry.id;
}

FileId PreviewFileSystem::moveFile(const QByteArray &source, const QByteArray &folder, bool replace)
{
    return place(source, folder, namePart(source), true, replace);
}

// Only a file under the name gives nullopt; a folder there makes place throw EEXIST.
std::optional<FileId> PreviewFileSystem::moveFileIfAbsent(const QByteArray &source,
                                                          const QByteArray &folder, ListedKind)
{
    if (fileExists(joined(folder, namePart(source))))
        return std::nullopt;
    return place(source, folder, namePart(source), true, false);
}

FileId PreviewFileSystem::copyFile(const QByteArray &source, const QByteArray &folder, bool replace)
{
    return place(source, folder, namePart(source), false, replace);
}

// Unlike in moveFileIfAbsent, a folder under the name also counts as taken and gives nullopt.
std::optional<FileId> PreviewFileSystem::placeFileAs(const QByteArray &source,
                                                     const QByteArray &folder,
                                                     const QByteArray &name, bool move)
{
    const QByteArray target = joined(folder, name);
    if (fileExists(target) || folderExists(target))
        return std::nullopt;
    return place(source, folder, name, move, false);
}

// Afterwards the name is free: fileExists denies it, so a later placing there needs no replace.
void PreviewFileSystem::deleteFile(const QByteArray &path)
{
    if (!fileExists(path))
        throw errnoError(ENOENT, path, PathKind::File,
                         QCoreApplication::translate("PreviewFileSystem", "cannot delete file"));
    m_changedFolders.insert(folderKey(folderPart(path)));
    m_entries.insert(entryKey(path), Entry());
}

FileLikeness PreviewFileSystem::compareFiles(const QByteArray &source, const QByteArray &target,
                                             bool move, bool removeSource)
{
    const QByteArray sourceOrigin = originOf(source);
    const QByteArray targetOrigin = originOf(target);
    if (sourceOrigin.isEmpty() || targetOrigin.isEmpty())
        return FileLikeness::Different;
    // The origins are compared as they lie on disk. The last argument stays false whatever
    // removeSource says, since the removal is only recorded below.
    FileLikeness likeness = m_real.compareFiles(sourceOrigin, targetOrigin, move, false);
    // A copy the preview made is a file of its own, holding its origin's bytes.
    if (const Entry *entry = changed(target);
        entry && entry->copy && likeness == FileLikeness::SameFile)
        likeness = FileLikeness::Identical;
    // Tested after the correction above, so a source whose target is a recorded copy can be marked
    // gone. SameFile leaves it standing, as both paths then lead to one file.
    if (likeness == FileLikeness::Identical && removeSource) {
        m_changedFolders.insert(folderKey(folderPart(source)));
        m_entries.insert(entryKey(source), Entry());
    }
    return likeness;
}

std::optional<FileId> PreviewFileSystem::fileId(const QByteArray &path)
{
    if (const Entry *entry = changed(path))
        return entry->stands ? std::optional<FileId>(entry->id) : std::nullopt;
    if (isMade(folderPart(path)))
        return std::nullopt;
    return m_real.fileId(path);
}

std::optional<bool> PreviewFileSystem::ignoresCase(const QByteArray &folder, const QByteArray &name)
{
    const QByteArray path = joined(folder, name);
    // A name such as "123" reads the same in either case, so it cannot show how its folder treats
    // case.
    const bool hasCase = otherCase(name) != name;
    if (isMade(path))
        return hasCase ? std::optional<bool>(foldingOf(folderKey(folder)).has_value())
                       : std::nullopt;
    if (const Entry *entry = changed(path))
        return entry->stands && hasCase
                   ? std::optional<bool>(foldingOf(folderKey(folder)).has_value())
                   : std::nullopt;
    if (isMade(folder))
        return std::nullopt;
    return m_real.ignoresCase(folder, name);
}

CaseFolding PreviewFileSystem::caseFolding(const QByteArray &folder)
{
    return m_real.caseFolding(standingFolder(folder));
}

// A folder made here cannot be looked up on disk, so its key decides.
bool PreviewFileSystem::isSameFolder(const QByteArray &a, const QByteArray &b)
{
    if (isMade(a) || isMade(b))
        return folderKey(a) == folderKey(b);
    return m_real.isSameFolder(a, b);
}

// Climbs past folders made here or absent from disk: with /a/new and /a/new/deep both made here,
// the latter gives /a. At "/" or "." the parent equals the key, which ends the loop.
QByteArray PreviewFileSystem::standingFolder(const QByteArray &folder)
{
    QByteArray key = folderKey(folder);
    while (isMade(key) || !::isFolder(key)) {
        const QByteArray parent = folderKey(folderPart(key));
        if (parent == key)
            break;
        key = parent;
    }
    return key;
}

// Expects a key from folderKey; nullopt means that the folder keeps case. The answer is stored
// under the key, so the folder is not listed again for each lookup.
const std::optional<CaseFolding> &PreviewFileSystem::foldingOf(const QByteArray &key)
{
    auto known = m_foldings.constFind(key);
    if (known == m_foldings.cend()) {
        const QByteArray folder = standingFolder(key);
        known = m_foldings.insert(key, standingFolderIgnoresCase(folder)
                                           ? std::optional<CaseFolding>(m_real.caseFolding(folder))
                                           : std::nullopt);
    }
    return *known;
}

// Asked as the run asks it, of a name with a case that stands in the folder, else of the
// folder's own name and its parents' on the same volume; else told by the volume's type,
// where the kernel's own driver is FAT's or exFAT's. (An empty volume through FUSE, where
// no name can be asked, is taken to keep case.)
bool PreviewFileSystem::standingFolderIgnoresCase(const QByteArray &folder)
{
    if (DIR *dir = ::opendir(folder.constData())) {
        int asked = 0;
        std::optional<bool> answer;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == ".." || otherCase(name) == name)
                continue;
            answer = m_real.ignoresCase(folder, name);
            // Gives up after 32 names that brought no answer. Names skipped above do not count
            // towards the limit.
            if (answer || ++asked == 32)
                break;
        }
        ::closedir(dir);
        if (answer)
            return *answer;
    }
    struct stat status;
    if (::stat(folder.constData(), &status) == 0) {
        // Each name is asked in its parent while both are on the folder's device. For
        // /mnt/usb/photos on a volume mounted at /mnt/usb, "photos" is asked in /mnt/usb, and the
        // climb stops there because /mnt is on another device.
        for (QByteArray at = folder; at != "/" && at != ".";) {
            const QByteArray parent = folderKey(folderPart(at));
            struct stat parentStatus;
            if (::stat(parent.constData(), &parentStatus) != 0 ||
                parentStatus.st_dev != status.st_dev)
                break; // at is where the volume is mounted: its name is not the volume's
            if (const std::optional<bool> answer = m_real.ignoresCase(parent, namePart(at)))
                return *answer;
            at = parent;
        }
    }
    // If statfs fails, the answer is false and names are told apart by case.
    struct statfs volume;
    return ::statfs(folder.constData(), &volume) == 0 &&
           (volume.f_type == MSDOS_SUPER_MAGIC || volume.f_type == EXFAT_SUPER_MAGIC);
}
