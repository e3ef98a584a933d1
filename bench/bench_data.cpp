// Makes the files a benchmark works on: COUNT files of SIZE bytes in FOLDER, named so
// that their first characters spread over letters of both cases, digits, marks,
// non-ASCII letters and dots, with a mix of extensions. With CLASH, every name is also
// made (empty) in its letter folder under CLASH, so that a sift into CLASH meets a file
// of the same name each time. SIZE may be a range MIN-MAX: each file then gets its own
// size in it, spread evenly by the file's number.
//
// usage: bench-data FOLDER COUNT SIZE[-MAX] [CLASH]

#include "Floor.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <string_view>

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

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: bench-data FOLDER COUNT SIZE[-MAX] [CLASH]\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST)
        floorFail("mkdir", argv[1]);
    const int folder = openFolder(argv[1]);
    const long count = std::atol(argv[2]);
    char *rangeEnd = nullptr;
    const long smallest = std::strtol(argv[3], &rangeEnd, 10);
    const long largest = *rangeEnd == '-' ? std::atol(rangeEnd + 1) : smallest;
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
        name += "name " + std::to_string(i) + extensions[(mixed >> 8) % 10];
        const unsigned long spread = largest > smallest ? mixed % (largest - smallest + 1) : 0;
        makeFile(folder, name, std::string_view(content).substr(0, smallest + spread));
        if (clash)
            makeFile(clash->folderFor(name), name, std::string());
    }
    return 0;
}
