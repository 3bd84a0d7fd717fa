// Times one download of a URL through HTTP_DownloadFile_Incremental with a
// progress bar whose plain callback counts the steps, and prints one line:
//   BYTES SECONDS MB/S STEPS MAXIMUM BODY_SECONDS
// (MB = 1,000,000 bytes). BODY_SECONDS runs from the bar's reset (the range
// report, sent once the request is open, just before the body is read) to the
// end: the call without the opening of the URL, which includes a PrimeUrl.
// Exit code 0 when the download succeeded and the bar ended at its maximum.
//   download_bench URL [TARGET]   (TARGET defaults to a file in %TEMP%)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "packlauncher/http/inet_http_win.h"
#include "packlauncher/http/zy_prog_bar.h"

namespace {

using Clock = std::chrono::steady_clock;

int32_t g_position = 0;
int32_t g_maximum = 0;
Clock::time_point g_bodyStart;

void CountSteps(void*, int32_t mode, int32_t count) {
    if (mode == pd::kProgressReset) {
        g_position = 0;
        g_maximum = count;
        g_bodyStart = Clock::now();
    } else {
        g_position += count;
    }
}

uint64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s URL [TARGET]\n", argv[0]);
        return 2;
    }
    const std::string url = argv[1];
    std::string target;
    if (argc > 2) {
        target = argv[2];
    } else {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        target = std::string(temp) + "download_bench.bin";
    }

    pd::TProgBar bar(&CountSteps);
    const Clock::time_point start = Clock::now();
    const std::string error =
        pd::HTTP_DownloadFile_Incremental(nullptr, url, target, "", "", &bar, nullptr);
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    const double bodySeconds = std::chrono::duration<double>(end - g_bodyStart).count();

    const uint64_t bytes = FileSize(target);
    if (argc <= 2) DeleteFileA(target.c_str());
    if (!error.empty()) {
        std::fprintf(stderr, "download failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("%llu %.3f %.1f %d %d %.3f\n", static_cast<unsigned long long>(bytes), seconds,
                seconds > 0 ? bytes / seconds / 1e6 : 0.0, static_cast<int>(g_position),
                static_cast<int>(g_maximum), bodySeconds);
    return bytes > 0 && g_position == g_maximum ? 0 : 1;
}
