// The move floor: the names from one readdir pass, one mkdir per new letter folder and
// one renameat2 per file, nothing else. With --replace a file of the same name is
// renamed over (the least an overwriting move can do).
//
// usage: floor-move SOURCE DESTINATION [--replace]

#include "Floor.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: floor-move SOURCE DESTINATION [--replace]\n");
        return 2;
    }
    const bool replace = argc > 3 && std::strcmp(argv[3], "--replace") == 0;
    const int source = openFolder(argv[1]);
    LetterFolders folders(openFolder(argv[2]));
    for (const std::string &name : listRegularFiles(source)) {
        if (renameat2(source, name.c_str(), folders.folderFor(name), name.c_str(),
                      replace ? 0 : RENAME_NOREPLACE) != 0)
            floorFail("rename", name);
    }
    return 0;
}
