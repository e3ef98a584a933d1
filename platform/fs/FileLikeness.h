#pragma once

#include <QByteArray>

// How a file that came to a taken name stands to the file that holds the name.
enum class FileLikeness
{
    Different, // other bytes, or not both regular files, or one that cannot be read
    Identical, // two files holding the same bytes
    SameFile,  // one file under both names (or as good as: see compareFiles)
};

// Compares the file at source with the file at target: their sizes first, then their
// bytes. A link at target is never followed, nor at source where move says the link itself
// would be placed. Where inode numbers may not hold, two names with more than one link
// each and the same size and times count as one file. With removeSource, an identical
// source is then deleted, but only while its name still names the file compared,
// unchanged; where it does not, it is Different. Throws FsError where the delete fails.
FileLikeness compareFiles(const QByteArray &source, const QByteArray &target, bool move,
                          bool removeSource);
