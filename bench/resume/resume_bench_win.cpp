// One bounded, resumable download, as the agent makes it: the limits of a
// package of SIZE bytes and its partial file kept at RESUME_FILE. Prints
// "ok SECONDS" or "failed SECONDS ERROR"; exit code 0 on success, 1 on a
// failed download (a cut transfer is one), 2 on bad arguments.
//   resume_bench URL TARGET RESUME_FILE SIZE
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "packlauncher/http/download_limits.h"
#include "packlauncher/http/inet_http_win.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s URL TARGET RESUME_FILE SIZE\n", argv[0]);
        return 2;
    }
    pd::DownloadOptions options;
    options.limits = pd::LimitsForSize(std::strtoull(argv[4], nullptr, 10), 100);
    options.resumeFile = argv[3];
    const auto start = std::chrono::steady_clock::now();
    const std::string error = pd::HTTP_DownloadFile_Incremental(nullptr, argv[1], argv[2], "", "",
                                                                nullptr, nullptr, options);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!error.empty()) {
        std::printf("failed %.3f %s\n", seconds, error.c_str());
        return 1;
    }
    std::printf("ok %.3f\n", seconds);
    return 0;
}
