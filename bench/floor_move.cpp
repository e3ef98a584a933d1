// The move floor: the names from one readdir pass, one mkdir per new letter folder and
// one renameat2 per file, nothing else. With --replace a file of the same name is
// renamed over (the least an overwriting move can do). With --sorted the files are
// renamed in case-blind name order, as a run that logs them in that order must, rather
// than in the order readdir gave them: the same calls, in the order the driver makes them.
// With --safe a replacing move first looks at both names (fstatat of the target, for a
// folder in its place, and of the source, so a file is never renamed over itself), and
// after the rename at the name it placed (a run places only files and links: a source
// swapped for a folder, FIFO or device meanwhile is taken back): the least a replacing
// move that keeps every file, and places only what it listed, can do.
//
// usage: floor-move SOURCE DESTINATION [--replace] [--sorted] [--safe]

#include "Floor.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: floor-move SOURCE DESTINATION [--replace] [--sorted] [--safe]\n");
        return 2;
    }
    bool replace = false;
    bool sorted = false;
    bool safe = false;
    for (int i = 3; i < argc; ++i) {
        replace = replace || std::strcmp(argv[i], "--replace") == 0;
        sorted = sorted || std::strcmp(argv[i], "--sorted") == 0;
        safe = safe || std::strcmp(argv[i], "--safe") == 0;
    }
    const int source = openFolder(argv[1]);
    LetterFolders folders(openFolder(argv[2]));
    std::vector<std::string> names = listRegularFiles(source);
    if (sorted)
        std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
    for (const std::string &name : names) {
        const int folder = folders.folderFor(name);
        if (safe && replace) {
            struct stat target, from;
            const bool taken = fstatat(folder, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
            if (fstatat(source, name.c_str(), &from, AT_SYMLINK_NOFOLLOW) != 0)
                floorFail("stat", name);
            if (taken && (S_ISDIR(target.st_mode) ||
                          (target.st_dev == from.st_dev && target.st_ino == from.st_ino)))
                continue;
        }
        if (renameat2(source, name.c_str(), folder, name.c_str(), replace ? 0 : RENAME_NOREPLACE) !=
            0)
            floorFail("rename", name);
        struct stat placed;
        if (safe && replace &&
            (fstatat(folder, name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 ||
             !(S_ISREG(placed.st_mode) || S_ISLNK(placed.st_mode))))
            floorFail("placed", name);
    }
    return 0;
}
