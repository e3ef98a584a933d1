#pragma once

#include "SiftInvariant.h"
#include "TestFiles.h"

class FileSystem;

// Runs one sift on the service given and records how it ended.
RunRecord runSift(FileSystem &fileSystem, const SiftRequest &request);
// A request for every file the list shows in source ("*.*"), as the window makes it.
SiftRequest listedRequest(const QByteArray &source, const QByteArray &destination, bool move,
                          bool overwrite);
// A run through the real service and what the shared check found wrong with it
// (empty when the promise was kept).
struct CheckedRun
{
    RunRecord record;
    QString problems;
};
// Sifts every file the list shows in source into destination and checks the result
// against the disk as it was before (and the extra roots given).
CheckedRun siftAndCheck(const QByteArray &source, const QByteArray &destination, bool move,
                        bool overwrite, const QList<QByteArray> &extraRoots = {});
// The same for a request made beforehand.
CheckedRun siftAndCheck(const SiftRequest &request, const QList<QByteArray> &extraRoots = {});
// The four ways a run goes: move or copy, overwrite off or on.
struct SiftMode
{
    const char *name;
    bool move;
    bool overwrite;
};
inline constexpr SiftMode siftModes[] = {{"move", true, false},
                                         {"move, overwrite", true, true},
                                         {"copy", false, false},
                                         {"copy, overwrite", false, true}};
// Adds the bool columns "move" and "overwrite", and a row for each mode unless
// withRows is false (the caller then crosses them with its own columns).
void addSiftModeColumns(bool withRows = true);

// The long suite (ORDWICK_RELIABILITY_LONG=1) tries many more points and sizes.
bool longRun();

#define VERIFY_KEPT(check)                                                                         \
    do {                                                                                           \
        const QString problems = (check);                                                          \
        QVERIFY2(problems.isEmpty(), qPrintable(problems));                                        \
    } while (false)

#define REQUIRE_MOUNTED(mount)                                                                     \
    do {                                                                                           \
        if (!(mount).isMounted())                                                                  \
            QSKIP("cannot mount here (needs root)");                                               \
    } while (false)
