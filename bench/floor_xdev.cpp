// The floor of a move across file systems: the names from one readdir pass, one mkdir
// per new letter folder, and per file an exclusive open of the target, the copy, fsync
// and the unlink of the source.
//
// usage: floor-xdev SOURCE DESTINATION

#include "Floor.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor-xdev SOURCE DESTINATION\n");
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
        if (fsync(to) != 0)
            floorFail("fsync", name);
        close(from);
        if (close(to) != 0)
            floorFail("close", name);
        if (unlinkat(source, name.c_str(), 0) != 0)
            floorFail("unlink", name);
    }
    return 0;
}
