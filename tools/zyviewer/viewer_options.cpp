#include "tools/zyviewer/viewer_options.h"

#include <cctype>
#include <cstdio>

namespace pd {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Whole-text decimal seconds, at most a day.
bool ParseSeconds(std::string_view text, uint32_t& seconds) {
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > 86400) return false;
    seconds = value;
    return true;
}

}  // namespace

bool ParseViewerOptions(const std::vector<std::string>& args, ViewerOptions& options,
                        std::string& error) {
    options = ViewerOptions();
    for (const std::string& arg : args) {
        if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) {
            error = "unexpected argument: " + arg;
            return false;
        }
        const std::string_view body = std::string_view(arg).substr(1);
        const size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const bool hasValue = equals != std::string_view::npos;
        const std::string_view value = hasValue ? body.substr(equals + 1) : std::string_view();

        if (!hasValue && (name == "?" || EqualsIgnoringCase(name, "help"))) {
            options.showUsage = true;
        } else if (!hasValue && EqualsIgnoringCase(name, "chunks")) {
            options.chunks = true;
        } else if (hasValue && EqualsIgnoringCase(name, "out")) {
            if (value.empty()) {
                error = "/OUT wants a file name: " + arg;
                return false;
            }
            options.outFile = std::string(value);
        } else if (hasValue && EqualsIgnoringCase(name, "time")) {
            if (!ParseSeconds(value, options.timeoutSeconds)) {
                error = "/TIME wants a number of seconds from 0 to 86400: " + arg;
                return false;
            }
        } else {
            error = "unknown switch: " + arg;
            return false;
        }
    }
    return true;
}

std::string ViewerUsage() {
    return "Usage: zyviewer [/OUT=file] [/TIME=seconds] [/CHUNKS]\r\n"
           "\r\n"
           "Shows the trace of the setup launcher. A program that forwards its\r\n"
           "standard output to a \".ZyDebug.\" window sends it here, and zyviewer\r\n"
           "prints it as it arrives.\r\n"
           "\r\n"
           "  /OUT=file       also append what arrives to this file\r\n"
           "  /TIME=seconds   stop after this many seconds (0 or none: run until closed)\r\n"
           "  /CHUNKS         print each message on its own line as\r\n"
           "                  \"<sender> <length> <text>\", with backslash, CR, LF and\r\n"
           "                  other control characters shown as \\\\, \\r, \\n and \\xHH\r\n"
           "  /?              show this text\r\n"
           "\r\n"
           "Only one viewer runs at a time. Close it with Ctrl+C, or by sending\r\n"
           "WM_CLOSE to its window.\r\n";
}

std::string FormatChunkLine(int64_t sender, std::string_view chunk) {
    std::string line = std::to_string(sender) + " " + std::to_string(chunk.size()) + " ";
    for (char c : chunk) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            line += "\\\\";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\n') {
            line += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            line += hex;
        } else {
            line += c;
        }
    }
    line += "\r\n";
    return line;
}

}  // namespace pd
