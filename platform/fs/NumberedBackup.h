#pragma once

#include <QByteArray>

#include <functional>

// Keeps a file that is about to be replaced beside itself under a numbered name,
// "NAME.~1~", "NAME.~2~", ... as "mv --backup=numbered" names them: one above the
// highest number already in use, and never over a name that is taken, even one taken
// meanwhile. The old file keeps its place until it is replaced, by a second name
// (a hard link); only where the volume has no hard links is it renamed instead.
class NumberedBackup
{
public:
    enum class How
    {
        None,   // nothing stood there to keep
        Link,   // a second name of the file, which still stands at its own
        Renamed // the file itself, its own name left free
    };
    struct Kept
    {
        QByteArray path; // the backup's path
        How how = How::None;
    };

    // "name.~number~".
    static QByteArray nameFor(const QByteArray &name, qint64 number);
    // One above the highest number that name has a backup of in folder (1 for none).
    static qint64 nextNumber(const QByteArray &folder, const QByteArray &name);
    // Keeps the file at folder + name (folder ends in "/"), the backup's name synced into
    // the folder. Each name is told to beforeTry before it is tried, so that a journal
    // holds it before it can stand. Throws FsError.
    static Kept keep(const QByteArray &folder, const QByteArray &name,
                     const std::function<void(const QByteArray &backupPath)> &beforeTry);
    // The replace it was kept for did not happen: a second name goes, as the file still
    // stands at its own; a renamed file gets its name back unless that is taken, and
    // otherwise stays as the backup.
    static void takeBack(const QByteArray &target, const Kept &kept);
};
