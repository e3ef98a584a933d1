// The floor of a move across file systems: the names from one readdir pass, one mkdir
// per new letter folder, and per file an exclusive open of the target, the copy, fsync
// and the unlink of the source.
//
// With --batch N the durable floor of a batch: N files copied, their data syncs issued
// together (syncfs of the destination, one call), one fsync of each letter folder they
// went into, then their sources unlinked. A source still goes only once its copy and its
// name are on disk.
//
// usage: floor-xdev SOURCE DESTINATION [--batch N]

#include "Floor.h"

#include <algorithm>
#include <set>

namespace {

void copyOne(int source, int folder, const std::string &name, bool sync)
{
    const int from = openat(source, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        floorFail("open", name);
    const int to = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (to < 0)
        floorFail("create", name);
    copyContent(from, to, name);
    if (sync && fsync(to) != 0)
        floorFail("fsync", name);
    close(from);
    if (close(to) != 0)
        floorFail("close", name);
}

int batchedMoves(int source, int destination, int batch)
{
    LetterFolders folders(destination);
    const std::vector<std::string> names = listRegularFiles(source);
    for (size_t first = 0; first < names.size(); first += batch) {
        const size_t end = std::min(names.size(), first + batch);
        std::set<int> touched;
        for (size_t i = first; i < end; ++i) {
            const int folder = folders.folderFor(names[i]);
            copyOne(source, folder, names[i], false);
            touched.insert(folder);
        }
        if (syncfs(destination) != 0)
            floorFail("syncfs", ".");
        for (const int folder : touched) {
            // The letter folders are O_PATH descriptors: fsync needs a readable one.
            const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (readable < 0 || fsync(readable) != 0)
                floorFail("fsync", ".");
            close(readable);
        }
        for (size_t i = first; i < end; ++i)
            if (unlinkat(source, names[i].c_str(), 0) != 0)
                floorFail("unlink", names[i]);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const bool batched = argc == 5 && std::strcmp(argv[3], "--batch") == 0;
    if (argc != 3 && !batched) {
        std::fprintf(stderr, "usage: floor-xdev SOURCE DESTINATION [--batch N]\n");
        return 2;
    }
    const int source = openFolder(argv[1]);
    if (batched)
        return batchedMoves(source, openFolder(argv[2]), std::max(1, std::atoi(argv[4])));
    LetterFolders folders(openFolder(argv[2]));
    for (const std::string &name : listRegularFiles(source)) {
        copyOne(source, folders.folderFor(name), name, true);
        if (unlinkat(source, name.c_str(), 0) != 0)
            floorFail("unlink", name);
    }
    return 0;
}
