// The copy floor: the names from one readdir pass, one mkdir per new letter folder, and
// per file an exclusive open of the target and copy_file_range.
//
// usage: floor-copy SOURCE DESTINATION

#include "Floor.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor-copy SOURCE DESTINATION\n");
        return 2;
    }
    const int source = openFolder(argv[1]);
    LetterFolders folders(openFolder(argv[2]));
    for (const std::string &name : listRegularFiles(source)) {
        const int from = openat(source, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (from < 0)
            floorFail("open", name);
        const int to = openat(folders.folderFor(name), name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (to < 0)
            floorFail("create", name);
        copyContent(from, to, name);
        close(from);
        if (close(to) != 0)
            floorFail("close", name);
    }
    return 0;
}
