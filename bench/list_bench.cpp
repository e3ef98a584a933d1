// The file list's listing, as each mask keystroke and each refresh runs it: prints the
// seconds of each run through PATTERN, one a line, after one unprinted warm-up run.
//
// usage: list-bench FOLDER PATTERN RUNS

#include "platform/fs/FileListing.h"
#include "platform/fs/FsError.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: list-bench FOLDER PATTERN RUNS\n");
        return 2;
    }
    const FilePattern pattern(QString::fromUtf8(argv[2]));
    const int runs = std::atoi(argv[3]);
    qsizetype count = 0;
    try {
        for (int run = 0; run <= runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            count = listFolderFiles(QByteArray(argv[1]), pattern).size();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (run > 0)
                std::printf("%.6f\n", took.count());
        }
    } catch (const FsError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    std::fprintf(stderr, "%lld files\n", static_cast<long long>(count));
    return 0;
}
