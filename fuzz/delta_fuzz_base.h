// The base package's files that the delta fuzz targets rebuild against, and
// the target files of their starting corpus (delta_fuzz_replay.cpp writes it).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pd::fuzz {

using FuzzFiles = std::map<std::string, std::vector<uint8_t>>;

inline std::vector<uint8_t> FuzzText(const std::string& text, size_t repeat = 1) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < repeat; ++i) bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Bytes that do not compress, so that the starting deltas patch them.
inline std::vector<uint8_t> FuzzNoise(size_t size, uint32_t start) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        start = start * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(start >> 16);
    }
    return bytes;
}

inline FuzzFiles DeltaFuzzBase() {
    return {{"app.exe", FuzzNoise(1500, 1)},
            {"data\\table.bin", FuzzNoise(400, 2)},
            {"readme.txt", FuzzText("Read me first.\r\n", 8)},
            {"same.txt", FuzzText("unchanged")},
            {"gone.txt", FuzzText("removed in the target")}};
}

inline FuzzFiles DeltaFuzzTarget() {
    FuzzFiles files = DeltaFuzzBase();
    files.erase("gone.txt");
    files["app.exe"][100] ^= 0x40;
    files["app.exe"].insert(files["app.exe"].begin() + 700, 50, 'N');
    files["data\\table.bin"].resize(300);
    files["new\\file.txt"] = FuzzText("a new file ", 5);
    files["empty.txt"];
    return files;
}

}  // namespace pd::fuzz
