#include "packlauncher/trace/zy_debug_forwarder.h"

#include <cstdio>
#include <utility>

namespace pd {

TraceForwarder::TraceForwarder(int32_t mode, TraceViewer* viewer, std::string logFile)
    : mode_(mode), viewer_(viewer), logFile_(std::move(logFile)) {}

void TraceForwarder::Forward(std::string_view text) noexcept {
    try {
        text = text.substr(0, kTraceForwardLimit);
        if (mode_ == kTraceModeFileOnly || mode_ == kTraceModeViewerAndFile) {
            AppendToFile(logFile_, WithCrLfLineEnds(text));
        }
        if ((mode_ == kTraceModeViewerOnly || mode_ == kTraceModeViewerAndFile) &&
            viewer_ != nullptr) {
            // The text driver never hands over more than one chunk; a longer
            // text from elsewhere is still cut so each piece fits an atom.
            for (size_t start = 0; start < text.size(); start += kTraceChunkSize) {
                viewer_->Deliver(text.substr(start, kTraceChunkSize));
            }
        }
    } catch (...) {
        // A trace that cannot be delivered is lost, never reported.
    }
}

std::string WithCrLfLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            result += "\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

bool AppendToFile(const std::string& path, std::string_view text) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace pd
