#pragma once

#include "FileTree.h"
#include "sift/SiftRequest.h"
#include "sift/SiftRun.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// What a run left to be checked: how it ended, the log text it wrote (this run's
// alone) and the messages it showed.
struct RunRecord
{
    SiftOutcome outcome = SiftOutcome::NoFiles;
    QString log;
    QStringList messages;
    // What stopped an interrupted run (SiftResult::interruption).
    int interruption = 0;
    // The failure behind the message, "<path>: <reason>", for a run that failed.
    QString failure;
};

// The promise every run keeps, checked against the disk. Taken before a run, it
// remembers every entry under the source and destination folders (and any further
// roots). Afterwards each listed file must stand either where it was, untouched, or
// complete in its letter folder (in Copy mode in both places; in Move mode too for the
// file a failed run stopped at, where the case allows it), every other entry must be as it was
// except the files overwrite replaced and the letter folders made, no temporary file may be left,
// and the log and message must tell exactly that. A run that was interrupted stops as one that
// failed, without a message: its log ends with the interrupted line instead. Complete means bytes,
// mode and time; a file that does not keep owner and group loses the set-id bits; a move keeps
// extended attributes, and as root owner and group. Only regular files and links are ever placed.
class SiftInvariant
{
public:
    explicit SiftInvariant(const SiftRequest &request, const QList<QByteArray> &extraRoots = {});

    // Empty when the run kept the promise, else what is wrong, one line each.
    QString afterRun(const RunRecord &record) const;
    // After a run was killed: every file stands at least once, complete, and nothing
    // but our own temporary files (listed in leftovers) stands beside them.
    QString afterCrash(QList<QByteArray> *leftovers = nullptr) const;
    // After the run was undone: every entry stands as before the run (its kind, bytes,
    // mode and time; a file moved back across volumes is a new inode), and nothing else
    // stands but our own temporary files (listed in leftovers) and the paths in
    // leftAlone, which the case changed itself or expects undo to refuse: those are not
    // compared.
    QString afterUndo(const QSet<QByteArray> &leftAlone = {},
                      QList<QByteArray> *leftovers = nullptr) const;

    // Another program put something at path while the run lasted (a test's intruder):
    // from now on it counts as having been there, and the run must treat it so.
    void appeared(const QByteArray &path);
    // Another program renamed from to to while the run lasted: what stood under from
    // (a folder with all in it) counts as having stood under to.
    void renamed(const QByteArray &from, const QByteArray &to);
    // Another program saved the source file at path anew while the run lasted (a new
    // file of that content renamed over the name): the new version must stay, and what
    // was there before counts as the file to place.
    void savedAnew(const QByteArray &path, const QByteArray &content);
    // The volume at folder went away and its files are shown there again by a new mount
    // of the same backing folder: they keep their inode numbers, but the device number
    // is the new mount's.
    void remounted(const QByteArray &folder);
    // Where the file being replaced can get no second name, a move whose source cannot
    // be deleted keeps its copy: the file it stopped at may then stand in both places.
    // (The same is accepted wherever the failure itself says the file may stand in both
    // places; where it says so, the source may also be gone, deleted by an unlink that
    // answered with an error.)
    void mayKeepBoth() { m_mayKeepBoth = true; }
    // Whether a failure says that a file may stand in both places.
    static bool saysBothPlaces(const QString &failure);

    const FileTree &before() const { return m_before; }
    // Whether a name is one of our temporary files: ".ordwick-", six characters and
    // ".part" (unfinished) or ".old" (a replaced file kept whole).
    static bool isTemporaryName(const QByteArray &path);

private:
    struct Placement
    {
        QByteArray name;
        QByteArray source;
        QByteArray logSource; // the source as the run names it, in the request's own terms
        QByteArray letterFolderPath;
        QByteArray letterFolder; // as the log shows it
        QByteArray probe;
        QByteArray target; // where the file ends up, through links of the letter folder
    };
    Placement placementFor(const QByteArray &name) const;
    FileTree after() const;

    SiftRequest m_request;
    QList<QByteArray> m_roots;
    FileTree m_before;
    QHash<QByteArray, QByteArray> m_savedAnew; // source path -> its new content
    bool m_mayKeepBoth = false;
};
