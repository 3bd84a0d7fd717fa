// Builds package files in memory: a stub image ("MZ" and "PE" at 256 when
// wanted), header strings, a trailer, an optional tail, the end pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/package/package_trailer.h"

namespace pd::testing {

inline void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void AppendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    PutU32(bytes, bytes.size() - 4, value);
}

// A 512-byte stand-in for the stub executable.
inline std::vector<uint8_t> StubImage(bool executable = true) {
    std::vector<uint8_t> image(512, 0xCC);
    for (size_t i = kEndPointerOffset; i < kEndPointerOffset + 8; ++i) image[i] = 0;
    if (executable) {
        image[0] = 'M';
        image[1] = 'Z';
        image[kPeHeaderOffset] = 'P';
        image[kPeHeaderOffset + 1] = 'E';
    }
    return image;
}

// The stub, the header strings, the trailer (DataStart = stub size, magic set,
// HeaderCount = number of strings) and `tail`; with `pointEnd` the end pointer
// marks the end of the trailer.
inline std::vector<uint8_t> PackageBytesWith(const std::vector<std::string>& headers,
                                             PackageTrailer trailer, const std::string& tail = "",
                                             bool pointEnd = false) {
    std::vector<uint8_t> bytes = StubImage();
    trailer.dataStart = static_cast<uint32_t>(bytes.size());
    trailer.headerCount = static_cast<uint8_t>(headers.size());
    trailer.magic = kPackageMagic;
    trailer.trailerSize = kTrailerSize;
    for (const std::string& text : headers) {
        AppendU32(bytes, static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    const auto raw = EncodeTrailer(trailer);
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    const uint32_t end = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    if (pointEnd) PutU32(bytes, kEndPointerOffset + 4, end);
    return bytes;
}

}  // namespace pd::testing
