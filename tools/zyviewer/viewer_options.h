// What zyviewer is asked to do (its command line), its usage text, and the
// one-line form of a received message for /CHUNKS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct ViewerOptions {
    bool showUsage = false;
    std::string outFile;          // empty: standard output only
    uint32_t timeoutSeconds = 0;  // 0: run until closed
    bool chunks = false;
};

// Switches start with "/" or "-" and compare ignoring case. On a bad argument
// returns false with a one-line reason in error.
bool ParseViewerOptions(const std::vector<std::string>& args, ViewerOptions& options,
                        std::string& error);

std::string ViewerUsage();

// "<sender> <length> <text>" and CR LF, the text with backslash, CR, LF and other
// control characters written as \\, \r, \n and \xHH so one message is one line.
std::string FormatChunkLine(int64_t sender, std::string_view chunk);

}  // namespace pd
