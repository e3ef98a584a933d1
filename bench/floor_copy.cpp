// The copy floor: the names from one readdir pass, one mkdir per new letter folder, and
// per file an exclusive open of the target and copy_file_range.
//
// With --tmpfile or --rename it is the floor of a safe copy: the copy keeps the source's
// mode and times and is never visible half-written under its final name. --tmpfile
// writes an unnamed file (O_TMPFILE) and links it into place; --rename writes under a
// temporary name and renames it (without replacing) into place.
//
// usage: floor-copy SOURCE DESTINATION [--tmpfile | --rename]

#include "Floor.h"

#include <sys/syscall.h>

namespace {

enum class Placing
{
    Direct,
    Tmpfile,
    Rename
};

// Links the unnamed file into place: AT_EMPTY_PATH where the process may use it, else
// through its /proc/self/fd name.
void linkIntoPlace(int fd, int folder, const std::string &name)
{
    if (linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return;
    if (errno != ENOENT && errno != EPERM)
        floorFail("link", name);
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        floorFail("link", name);
}

void copyOne(int source, int folder, const std::string &name, Placing placing)
{
    const int from = openat(source, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        floorFail("open", name);
    struct stat st
    {
    };
    if (placing != Placing::Direct && fstat(from, &st) != 0)
        floorFail("stat", name);
    const mode_t mode = placing == Placing::Direct ? 0666 : st.st_mode & 07777;
    const std::string temporary = ".~" + name;
    const int to =
        placing == Placing::Tmpfile ? openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, mode)
        : placing == Placing::Rename
            ? openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)
            : openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (to < 0)
        floorFail("create", name);
    if (placing == Placing::Direct) {
        copyContent(from, to, name);
    } else {
        copyContent(from, to, name, st.st_size);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        if (futimens(to, times) != 0)
            floorFail("set times", name);
    }
    close(from);
    if (placing == Placing::Tmpfile)
        linkIntoPlace(to, folder, name);
    if (close(to) != 0)
        floorFail("close", name);
    if (placing == Placing::Rename &&
        renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) != 0)
        floorFail("rename", name);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: floor-copy SOURCE DESTINATION [--tmpfile | --rename]\n");
        return 2;
    }
    const std::string how = argc == 4 ? argv[3] : "";
    const Placing placing = how == "--tmpfile"  ? Placing::Tmpfile
                            : how == "--rename" ? Placing::Rename
                                                : Placing::Direct;
    // Modes are taken from the source as they are.
    umask(0);
    const int source = openFolder(argv[1]);
    LetterFolders folders(openFolder(argv[2]));
    for (const std::string &name : listRegularFiles(source))
        copyOne(source, folders.folderFor(name), name, placing);
    return 0;
}
