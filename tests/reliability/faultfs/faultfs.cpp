// A FUSE file system for the reliability tests: it shows a backing folder as it is,
// except for the faults it was asked to inject.
//
//   faultfs BACKING MOUNTPOINT [--fault OP:PATTERN:ERROR[:FROM]]... [--no-links]
//           [--no-rename-flags]
//           [--save-anew PATTERN] [--armed-by PATH] [--stall-while PATH]
//           [--write-rate BYTES_PER_SECOND] [--changing-inodes] [--cache-names SECONDS]
//           [--whole-seconds] [--rewrite-in-place PATTERN]
//
// --fault   the FROM-th call (1 by default) and every later one of OP (unlink, read,
//           write, fsync, rename, link) on a file whose name matches PATTERN (fnmatch,
//           the last path component; for rename either name) answers ERROR (EIO, EACCES,
//           EPERM, ENOSPC). ERROR "lie" (unlink only) deletes the file, then answers EIO,
//           as a network file system can after losing the reply. ERROR "stall" makes the
//           FROM-th call alone stop the file system: it makes the --stall-while file.
// --no-links  link answers EPERM, as vfat does.
// --no-rename-flags  a rename with flags (RENAME_NOREPLACE) answers EINVAL.
// --save-anew once a read reaches the end of a matching file, another program saves
//           that name anew: a new file with other bytes is renamed over it.
// --armed-by  faults and saves happen (and calls are counted) only while PATH exists,
//           so a test can look at the files before and after through the mount.
// --stall-while  while PATH exists, every call waits before it starts, as a server that
//           stopped answering; the first call held writes its name into PATH, so a test
//           knows the file system has stopped. Calls go on once PATH is removed.
// --write-rate  writes go through no faster than that, as on a slow USB stick or SD
//           card: each one waits until the device, busy with the writes before it, would
//           have taken its bytes (a pause under 2 ms between writes does not leave it
//           idle). Other calls, fsync included, answer as quickly as ever. The kernel may
//           join writes (up to its max_write); the rate stays.
// --changing-inodes  every look at anything but a folder shows a new inode number, as
//           some network and FUSE file systems do: two names of one file look like two
//           files, and one name looked at twice does too. Folders keep theirs.
// --cache-names  the kernel may keep names and attributes that long, as a network file
//           system lets it: after an unlink that deletes and answers an error, the name
//           still shows until then.
// --whole-seconds  times are shown in whole seconds, the change time equal to the
//           modification time, as exFAT through FUSE shows them.
// --rewrite-in-place  once a read reaches the end of a matching file, another program
//           writes into it other bytes of the same size ('#' each), and its modification
//           time is put back: a rewrite within the same second on a volume of whole seconds.
//
// It runs in the foreground, single-threaded, with no caching of names or attributes
// (unless asked), so every call of the program under test reaches it in order.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Fault
{
    std::string op;
    std::string pattern;
    int error = EIO;
    bool lie = false;
    bool stall = false;
    int from = 1;
    int calls = 0;
};

struct Settings
{
    int root = -1;
    std::vector<Fault> faults;
    bool noLinks = false;
    bool noRenameFlags = false;
    std::string saveAnew;
    bool saved = false;
    std::string armedBy;
    std::string stallWhile;
    double writeRate = 0;
    double cacheNames = 0;
    bool wholeSeconds = false;
    std::string rewriteInPlace;
    bool rewritten = false;
    std::chrono::steady_clock::time_point writesDone;
    bool changingInodes = false;
    ino_t lastInode = ino_t(1) << 40; // above the backing volume's own, so none meets them
};

Settings settings;

// The path inside the backing folder, relative to its descriptor.
std::string relative(const char *path)
{
    while (*path == '/')
        ++path;
    return *path ? std::string(path) : std::string(".");
}

std::string baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool matches(const Fault &fault, const char *path)
{
    return fnmatch(fault.pattern.c_str(), baseName(path).c_str(), 0) == 0;
}

bool armed()
{
    return settings.armedBy.empty() || ::access(settings.armedBy.c_str(), F_OK) == 0;
}

// Holds the call named op while the stall file exists.
void waitWhileStalled(const char *op)
{
    if (settings.stallWhile.empty())
        return;
    bool written = false;
    while (::access(settings.stallWhile.c_str(), F_OK) == 0) {
        if (!written) {
            const int fd = ::open(settings.stallWhile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd >= 0) {
                const std::string line = std::string(op) + "\n";
                written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
                ::close(fd);
            }
        }
        ::usleep(10000);
    }
}

// The fault that this call of op on path meets, if any; counts the call.
const Fault *faultFor(const char *op, const char *path, const char *otherPath = nullptr)
{
    if (!armed())
        return nullptr;
    for (Fault &fault : settings.faults) {
        if (fault.op != op || !(matches(fault, path) || (otherPath && matches(fault, otherPath))))
            continue;
        if (fault.stall) {
            if (++fault.calls == fault.from && !settings.stallWhile.empty()) {
                ::close(::open(settings.stallWhile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
                waitWhileStalled(op);
            }
            continue;
        }
        if (++fault.calls >= fault.from)
            return &fault;
    }
    return nullptr;
}

int result(int value)
{
    return value < 0 ? -errno : value;
}

int doGetattr(const char *path, struct stat *status, fuse_file_info *info)
{
    const int value =
        info
            ? result(::fstat(int(info->fh), status))
            : result(::fstatat(settings.root, relative(path).c_str(), status, AT_SYMLINK_NOFOLLOW));
    if (value == 0 && settings.changingInodes && !S_ISDIR(status->st_mode) && armed())
        status->st_ino = ++settings.lastInode;
    if (value == 0 && settings.wholeSeconds) {
        status->st_mtim.tv_nsec = 0;
        status->st_atim.tv_nsec = 0;
        status->st_ctim = status->st_mtim;
    }
    return value;
}

int doReadlink(const char *path, char *buffer, size_t size)
{
    const ssize_t length = ::readlinkat(settings.root, relative(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = '\0';
    return 0;
}

int doMknod(const char *path, mode_t mode, dev_t device)
{
    return result(::mknodat(settings.root, relative(path).c_str(), mode, device));
}

int doMkdir(const char *path, mode_t mode)
{
    return result(::mkdirat(settings.root, relative(path).c_str(), mode));
}

int doUnlink(const char *path)
{
    if (const Fault *fault = faultFor("unlink", path)) {
        if (!fault->lie)
            return -fault->error;
        ::unlinkat(settings.root, relative(path).c_str(), 0);
        return -EIO;
    }
    return result(::unlinkat(settings.root, relative(path).c_str(), 0));
}

int doRmdir(const char *path)
{
    return result(::unlinkat(settings.root, relative(path).c_str(), AT_REMOVEDIR));
}

int doSymlink(const char *target, const char *path)
{
    return result(::symlinkat(target, settings.root, relative(path).c_str()));
}

int doRename(const char *from, const char *to, unsigned flags)
{
    if (flags != 0 && settings.noRenameFlags)
        return -EINVAL;
    if (const Fault *fault = faultFor("rename", from, to))
        return -fault->error;
    return result(::renameat2(settings.root, relative(from).c_str(), settings.root,
                              relative(to).c_str(), flags));
}

int doLink(const char *from, const char *to)
{
    if (settings.noLinks)
        return -EPERM;
    if (const Fault *fault = faultFor("link", from, to))
        return -fault->error;
    return result(
        ::linkat(settings.root, relative(from).c_str(), settings.root, relative(to).c_str(), 0));
}

int doChmod(const char *path, mode_t mode, fuse_file_info *info)
{
    if (info)
        return result(::fchmod(int(info->fh), mode));
    return result(::fchmodat(settings.root, relative(path).c_str(), mode, 0));
}

int doChown(const char *path, uid_t owner, gid_t group, fuse_file_info *info)
{
    if (info)
        return result(::fchown(int(info->fh), owner, group));
    return result(
        ::fchownat(settings.root, relative(path).c_str(), owner, group, AT_SYMLINK_NOFOLLOW));
}

int doTruncate(const char *path, off_t size, fuse_file_info *info)
{
    if (info)
        return result(::ftruncate(int(info->fh), size));
    const int fd = ::openat(settings.root, relative(path).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int value = result(::ftruncate(fd, size));
    ::close(fd);
    return value;
}

int doUtimens(const char *path, const struct timespec times[2], fuse_file_info *info)
{
    if (info)
        return result(::futimens(int(info->fh), times));
    return result(::utimensat(settings.root, relative(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int doOpen(const char *path, fuse_file_info *info)
{
    const int fd = ::openat(settings.root, relative(path).c_str(), info->flags & ~O_NOFOLLOW);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

int doCreate(const char *path, mode_t mode, fuse_file_info *info)
{
    const int fd = ::openat(settings.root, relative(path).c_str(), info->flags | O_CREAT, mode);
    if (fd < 0)
        return -errno;
    info->fh = uint64_t(fd);
    return 0;
}

// Another program writes the name anew: new bytes under a new file, renamed over it.
void saveAnew(const char *path)
{
    const std::string name = relative(path);
    const std::string temporary = name + ".saving";
    const int fd = ::openat(settings.root, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return;
    const char bytes[] = "saved anew by another program while it was being moved";
    const bool written = ::write(fd, bytes, sizeof bytes - 1) == ssize_t(sizeof bytes - 1);
    ::close(fd);
    if (written)
        ::renameat(settings.root, temporary.c_str(), settings.root, name.c_str());
}

// Another program writes into the file: as many other bytes, its time put back.
void rewriteInPlace(const char *path)
{
    const int fd = ::openat(settings.root, relative(path).c_str(), O_WRONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0)
        return;
    if (::fstat(fd, &status) == 0) {
        const std::string bytes(size_t(status.st_size), '#');
        const struct timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
        if (::pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()))
            ::futimens(fd, times);
    }
    ::close(fd);
}

int doRead(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    if (const Fault *fault = faultFor("read", path))
        return -fault->error;
    const ssize_t got = ::pread(int(info->fh), buffer, size, offset);
    if (got < 0)
        return -errno;
    struct stat status;
    if (!settings.saved && !settings.saveAnew.empty() && armed() &&
        fnmatch(settings.saveAnew.c_str(), baseName(path).c_str(), 0) == 0 &&
        ::fstat(int(info->fh), &status) == 0 && offset + got >= status.st_size) {
        settings.saved = true;
        saveAnew(path);
    }
    if (!settings.rewritten && !settings.rewriteInPlace.empty() && armed() &&
        fnmatch(settings.rewriteInPlace.c_str(), baseName(path).c_str(), 0) == 0 &&
        ::fstat(int(info->fh), &status) == 0 && offset + got >= status.st_size) {
        settings.rewritten = true;
        rewriteInPlace(path);
    }
    return int(got);
}

// When a write of size bytes that starts now is through: once the device, busy with the
// writes before it, would have taken its bytes at the write rate. Our own work on it
// counts as the device's, and so does a pause between writes as short as a round trip
// through FUSE: a device with a queue would not have been idle.
std::chrono::steady_clock::time_point writeDone(size_t size)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto roundTrip = std::chrono::milliseconds(2);
    const std::chrono::duration<double> takes(double(size) / settings.writeRate);
    settings.writesDone = std::max(settings.writesDone, Clock::now() - roundTrip) +
                          std::chrono::duration_cast<Clock::duration>(takes);
    return settings.writesDone;
}

int doWrite(const char *path, const char *buffer, size_t size, off_t offset, fuse_file_info *info)
{
    if (const Fault *fault = faultFor("write", path))
        return -fault->error;
    const auto done = settings.writeRate > 0 ? writeDone(size) : std::chrono::steady_clock::now();
    const ssize_t put = ::pwrite(int(info->fh), buffer, size, offset);
    std::this_thread::sleep_until(done);
    return put < 0 ? -errno : int(put);
}

int doStatfs(const char *, struct statvfs *status)
{
    return result(::fstatvfs(settings.root, status));
}

int doRelease(const char *, fuse_file_info *info)
{
    ::close(int(info->fh));
    return 0;
}

int doFsync(const char *path, int dataOnly, fuse_file_info *info)
{
    if (const Fault *fault = faultFor("fsync", path))
        return -fault->error;
    return result(dataOnly ? ::fdatasync(int(info->fh)) : ::fsync(int(info->fh)));
}

int doOpendir(const char *path, fuse_file_info *info)
{
    const int fd = ::openat(settings.root, relative(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return -errno;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    info->fh = reinterpret_cast<uint64_t>(dir);
    return 0;
}

int doReaddir(const char *, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *info,
              fuse_readdir_flags)
{
    DIR *dir = reinterpret_cast<DIR *>(info->fh);
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0)) != 0)
            break;
    }
    return 0;
}

int doReleasedir(const char *, fuse_file_info *info)
{
    ::closedir(reinterpret_cast<DIR *>(info->fh));
    return 0;
}

int doFsyncdir(const char *path, int, fuse_file_info *info)
{
    if (const Fault *fault = faultFor("fsync", path))
        return -fault->error;
    return result(::fsync(::dirfd(reinterpret_cast<DIR *>(info->fh))));
}

void *doInit(fuse_conn_info *, fuse_config *config)
{
    config->use_ino = 1;
    config->entry_timeout = settings.cacheNames;
    config->attr_timeout = settings.cacheNames;
    config->negative_timeout = 0;
    config->direct_io = 1; // every read and write reaches the faults, none from a cache
    config->hard_remove = 1;
    return nullptr;
}

int errorNamed(const std::string &name)
{
    if (name == "EIO")
        return EIO;
    if (name == "EACCES")
        return EACCES;
    if (name == "EPERM")
        return EPERM;
    if (name == "ENOSPC")
        return ENOSPC;
    return 0;
}

bool parseFault(const std::string &text, Fault &fault)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    if (parts.size() < 3 || parts.size() > 4)
        return false;
    fault.op = parts[0];
    fault.pattern = parts[1];
    fault.lie = parts[2] == "lie";
    fault.stall = parts[2] == "stall";
    fault.error = fault.lie ? EIO : errorNamed(parts[2]);
    fault.from = parts.size() == 4 ? std::atoi(parts[3].c_str()) : 1;
    return (fault.error != 0 || fault.stall) && fault.from >= 1 &&
           (!fault.lie || fault.op == "unlink");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BACKING MOUNTPOINT [options]\n", argv[0]);
        return 2;
    }
    settings.root = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (settings.root < 0) {
        std::perror(argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-links") {
            settings.noLinks = true;
        } else if (option == "--changing-inodes") {
            settings.changingInodes = true;
        } else if (option == "--no-rename-flags") {
            settings.noRenameFlags = true;
        } else if (option == "--fault" && i + 1 < argc) {
            Fault fault;
            if (!parseFault(argv[++i], fault)) {
                std::fprintf(stderr, "bad fault: %s\n", argv[i]);
                return 2;
            }
            settings.faults.push_back(fault);
        } else if (option == "--armed-by" && i + 1 < argc) {
            settings.armedBy = argv[++i];
        } else if (option == "--stall-while" && i + 1 < argc) {
            settings.stallWhile = argv[++i];
        } else if (option == "--cache-names" && i + 1 < argc) {
            settings.cacheNames = std::atof(argv[++i]);
        } else if (option == "--whole-seconds") {
            settings.wholeSeconds = true;
        } else if (option == "--rewrite-in-place" && i + 1 < argc) {
            settings.rewriteInPlace = argv[++i];
        } else if (option == "--save-anew" && i + 1 < argc) {
            settings.saveAnew = argv[++i];
        } else if (option == "--write-rate" && i + 1 < argc) {
            settings.writeRate = std::atof(argv[++i]);
            if (!(settings.writeRate > 0)) {
                std::fprintf(stderr, "bad write rate: %s\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown option: %s\n", argv[i]);
            return 2;
        }
    }

    // Every call but the start goes through the stall first.
#define STALLING(function)                                                                         \
    [](auto... arguments) {                                                                        \
        waitWhileStalled(#function);                                                               \
        return function(arguments...);                                                             \
    }
    fuse_operations operations{};
    operations.getattr = STALLING(doGetattr);
    operations.readlink = STALLING(doReadlink);
    operations.mknod = STALLING(doMknod);
    operations.mkdir = STALLING(doMkdir);
    operations.unlink = STALLING(doUnlink);
    operations.rmdir = STALLING(doRmdir);
    operations.symlink = STALLING(doSymlink);
    operations.rename = STALLING(doRename);
    operations.link = STALLING(doLink);
    operations.chmod = STALLING(doChmod);
    operations.chown = STALLING(doChown);
    operations.truncate = STALLING(doTruncate);
    operations.open = STALLING(doOpen);
    operations.read = STALLING(doRead);
    operations.write = STALLING(doWrite);
    operations.statfs = STALLING(doStatfs);
    operations.release = STALLING(doRelease);
    operations.fsync = STALLING(doFsync);
    operations.opendir = STALLING(doOpendir);
    operations.readdir = STALLING(doReaddir);
    operations.releasedir = STALLING(doReleasedir);
    operations.fsyncdir = STALLING(doFsyncdir);
    operations.init = doInit;
    operations.create = STALLING(doCreate);
    operations.utimens = STALLING(doUtimens);

#undef STALLING

    std::vector<char *> fuseArguments = {argv[0],
                                         argv[2],
                                         const_cast<char *>("-f"),
                                         const_cast<char *>("-s"),
                                         const_cast<char *>("-o"),
                                         const_cast<char *>("fsname=faultfs")};
    return fuse_main(int(fuseArguments.size()), fuseArguments.data(), &operations, nullptr);
}
