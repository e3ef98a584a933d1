#pragma once

#include "platform/fs/NameList.h"

#include <QByteArray>
#include <QString>

// What a run works on, read from the window (or the driver's arguments).
struct SiftRequest
{
    NameList names;               // bare file names, in list order
    QByteArray sourceFolder;      // the folder those names were listed from
    QByteArray destinationFolder; // receives the letter folders
    bool overwrite = false;
    bool move = true; // false: copy
    QString maskText; // only quoted in the message for an empty list

    // Opt-in choices of the command-line tool; the window leaves them all off.
    bool renameOnConflict = false; // a taken name: placed as "name (1).ext", replacing nothing
    bool skipIdentical = false;    // a taken name holding the same bytes: skipped as identical
    bool removeIdentical = false;  // with skipIdentical, a move also deletes such a source
    bool dryRun = false;           // decide and log every step, change nothing on disk
    bool backup = false;           // an overwrite keeps the old file beside it as NAME.~N~
    QByteArray journalPath;        // empty: no journal
};
