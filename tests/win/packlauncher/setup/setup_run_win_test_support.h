// A fresh folder under the user's temporary folder for one test, removed with
// its content afterwards.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packlauncher/setup/setup_temp_dir_win.h"

namespace pd::testing {

class ScratchFolder {
public:
    // A name of its own for every folder: an engine that a previous test
    // started there may still hold the folder it used.
    explicit ScratchFolder(const std::string& name)
        : path_(UserTempFolder() + "\\pd_setuprun_" + name + "_" +
                std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++made_)) {
        DeleteFolderTree(path_);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchFolder() { DeleteFolderTree(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    static inline int made_ = 0;
    std::string path_;
};

inline bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace pd::testing
