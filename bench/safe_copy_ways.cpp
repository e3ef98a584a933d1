// The ways of making a safe copy, side by side on one file system: each shows no
// half-written file under the final name and keeps mode and times, and never replaces a
// name that is taken.
//   unnamed-descriptor: O_TMPFILE, copy, futimens, linkat of the descriptor (AT_EMPTY_PATH,
//                       needs the right to find files by descriptor, as root has)
//   unnamed-proc:       the same, linked through /proc/self/fd
//   temporary-name:     an exclusive temporary name, copy, futimens, renameat2 NOREPLACE
// COUNT files of SIZE bytes are made in FOLDER/source, synced, then copied into
// FOLDER/<way>; the time of the copies alone is printed in microseconds per file.
//
// usage: safe-copy-ways FOLDER COUNT SIZE WAY

#include "Floor.h"

#include <linux/fs.h>
#include <sys/syscall.h>

#include <chrono>
#include <string_view>

// prefix, the number i, suffix (built by hand: GCC 12 warns falsely on "f" + std::to_string(i)).
static std::string nameOf(const char *prefix, int i, const char *suffix = "")
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%d%s", prefix, i, suffix);
    return name;
}

static void makeSources(int folder, int count, int size)
{
    const std::string bytes(size_t(size), 'x');
    for (int i = 0; i < count; ++i) {
        const std::string name = nameOf("f", i);
        const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            floorFail("write", name);
        close(fd);
    }
    syncfs(folder);
}

static int placeCopy(std::string_view way, int out, int into, const std::string &name,
                     const std::string &temporary)
{
    if (way == "unnamed-descriptor")
        return linkat(out, "", into, name.c_str(), AT_EMPTY_PATH);
    if (way == "unnamed-proc") {
        const std::string self = "/proc/self/fd/" + std::to_string(out);
        return linkat(AT_FDCWD, self.c_str(), into, name.c_str(), AT_SYMLINK_FOLLOW);
    }
    return int(
        syscall(SYS_renameat2, into, temporary.c_str(), into, name.c_str(), RENAME_NOREPLACE));
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: safe-copy-ways FOLDER COUNT SIZE WAY\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const int size = std::atoi(argv[3]);
    const std::string_view way = argv[4];
    const bool unnamed = way != "temporary-name";
    mkdir((folder + "/source").c_str(), 0755);
    mkdir((folder + "/" + argv[4]).c_str(), 0755);
    const int source = openFolder((folder + "/source").c_str());
    const int into = openFolder((folder + "/" + argv[4]).c_str());
    makeSources(source, count, size);

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string name = nameOf("f", i);
        const std::string temporary = nameOf(".ordwick-", i, ".part");
        const int in = openat(source, name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status;
        if (in < 0 || fstat(in, &status) != 0)
            floorFail("open", name);
        const int out =
            unnamed ? openat(into, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, status.st_mode & 0777)
                    : openat(into, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             status.st_mode & 0777);
        if (out < 0)
            floorFail("create", name);
        if (copy_file_range(in, nullptr, out, nullptr, size_t(status.st_size), 0) != status.st_size)
            floorFail("copy", name);
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        if (futimens(out, times) != 0)
            floorFail("futimens", name);
        if (placeCopy(way, out, into, name, temporary) != 0)
            floorFail("place", name);
        close(out);
        close(in);
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", took.count() / count);
    return 0;
}
