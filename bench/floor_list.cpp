// The listing floor: one readdir pass collecting the names of the regular files, the
// least any file list must do. Prints the seconds of each run, one a line, after one
// unprinted warm-up run.
//
// usage: floor-list FOLDER RUNS

#include "Floor.h"

#include <chrono>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor-list FOLDER RUNS\n");
        return 2;
    }
    const int folder = openFolder(argv[1]);
    const int runs = std::atoi(argv[2]);
    std::size_t count = 0;
    for (int run = 0; run <= runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        count = listRegularFiles(folder).size();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (run > 0)
            std::printf("%.6f\n", took.count());
    }
    std::fprintf(stderr, "%zu files\n", count);
    return 0;
}
