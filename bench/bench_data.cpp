// Makes the files a benchmark works on: COUNT files of SIZE bytes in FOLDER, named so
// that their first characters spread over letters of both cases, digits, marks,
// non-ASCII letters and dots, with a mix of extensions. With CLASH, every name is also
// made (empty) in its letter folder under CLASH, so that a sift into CLASH meets a file
// of the same name each time. SIZE may be a range MIN-MAX: each file then gets its own
// size in it, spread evenly by the file's number. With --names MIN-MAX each name is
// padded (before its extension) to a length in bytes in that range, spread the same way,
// as the long names of real photo and document folders are.
//
// usage: bench-data [--names MIN-MAX] FOLDER COUNT SIZE[-MAX] [CLASH]

#include "Floor.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <string_view>
#include <utility>

static QList<QByteArray> firstCharacters()
{
    QList<QByteArray> firsts;
    for (char c = 'A'; c <= 'Z'; ++c)
        firsts << QByteArray(1, c) << QByteArray(1, char(c - 'A' + 'a'));
    for (char c = '0'; c <= '9'; ++c)
        firsts << QByteArray(1, c);
    for (const char *mark : {"_", "-", "+", "!", "#", "(", "@", "~", "=", "'"})
        firsts << mark;
    for (const char *letter : {"é", "É", "ä", "ß", "ø", "ж", "Ж", "ω", "日", "ñ", "ı"})
        firsts << letter;
    firsts << ".";
    return firsts;
}

static void makeFile(int folder, const std::string &name, std::string_view content)
{
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        floorFail("create", name);
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0)
            floorFail("write", name);
        done += written;
    }
    if (close(fd) != 0)
        floorFail("close", name);
}

// A range "MIN-MAX" (or one number) of the command line.
static std::pair<long, long> range(const char *text)
{
    char *end = nullptr;
    const long smallest = std::strtol(text, &end, 10);
    return {smallest, *end == '-' ? std::atol(end + 1) : smallest};
}

int main(int argc, char **argv)
{
    std::pair<long, long> nameBytes{0, 0};
    if (argc > 2 && std::strcmp(argv[1], "--names") == 0) {
        nameBytes = range(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: bench-data [--names MIN-MAX] FOLDER COUNT SIZE[-MAX] [CLASH]\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST)
        floorFail("mkdir", argv[1]);
    const int folder = openFolder(argv[1]);
    const long count = std::atol(argv[2]);
    const auto [smallest, largest] = range(argv[3]);
    std::string content(largest, 0);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char('a' + i % 26);
    std::optional<LetterFolders> clash;
    if (argc == 5)
        clash.emplace(openFolder(argv[4]));

    const QList<QByteArray> firsts = firstCharacters();
    const char *const extensions[] = {".jpg", ".png", ".JPG", ".txt", ".jpeg",
                                      ".PNG", "",     ".gz",  ".doc", ".jpg.bak"};
    for (long i = 0; i < count; ++i) {
        // A multiplicative hash spreads neighbouring numbers over the pools.
        const unsigned long mixed = static_cast<unsigned long>(i) * 2654435761UL;
        std::string name = firsts[mixed % firsts.size()].toStdString();
        name += "name " + std::to_string(i);
        const std::string extension = extensions[(mixed >> 8) % 10];
        if (nameBytes.second > 0) {
            const long wanted =
                nameBytes.first + long(mixed % (nameBytes.second - nameBytes.first + 1));
            const std::string_view words = " holiday by the sea in late summer light";
            for (std::size_t k = 0; long(name.size() + extension.size()) < wanted; ++k)
                name += words[k % words.size()];
        }
        name += extension;
        const unsigned long spread = largest > smallest ? mixed % (largest - smallest + 1) : 0;
        makeFile(folder, name, std::string_view(content).substr(0, smallest + spread));
        if (clash)
            makeFile(clash->folderFor(name), name, std::string());
    }
    return 0;
}
