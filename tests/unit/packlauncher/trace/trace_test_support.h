// Small helpers shared by the trace and agent log tests: a viewer that records
// what reaches it, and a scratch file in the temporary folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "packlauncher/trace/zy_debug_forwarder.h"

namespace pd::testing {

class RecordingViewer : public TraceViewer {
public:
    void Deliver(std::string_view chunk) override { chunks.emplace_back(chunk); }

    std::string Joined() const {
        std::string all;
        for (const std::string& chunk : chunks) all += chunk;
        return all;
    }

    std::vector<std::string> chunks;
};

// A file name in the temporary folder that is removed again at the end.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / ("pd-stub-trace-" + name)).string()) {
        std::filesystem::remove(path_);
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path_; }
    bool Exists() const { return std::filesystem::exists(path_); }
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(std::string_view text) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

private:
    std::string path_;
};

}  // namespace pd::testing
