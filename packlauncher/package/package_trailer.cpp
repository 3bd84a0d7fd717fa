#include "packlauncher/package/package_trailer.h"

#include <algorithm>
#include <cstring>

namespace pd {

namespace {

uint32_t U32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PutU32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint64_t PackageDataEnd(const uint8_t* head, size_t headLength, uint64_t fileSize) {
    if (headLength < kPackageHeadSize) return fileSize;
    const bool executable = head[0] == 'M' && head[1] == 'Z' && head[kPeHeaderOffset] == 'P' &&
                            head[kPeHeaderOffset + 1] == 'E';
    if (!executable) return fileSize;
    const uint64_t end = static_cast<uint64_t>(U32(head + kEndPointerOffset)) << 32 |
                         U32(head + kEndPointerOffset + 4);
    if (end == 0 || end > fileSize) return fileSize;
    return end;
}

uint32_t TrailerSizeField(const uint8_t* lastFour) { return U32(lastFour); }

PackageTrailer DecodeTrailer(const uint8_t* record, size_t length, uint32_t storedSize) {
    // A full-size working copy keeps the decoding in one place; short records
    // leave their missing bytes zero.
    uint8_t raw[kTrailerSize - 4] = {};
    if (record != nullptr) std::memcpy(raw, record, std::min(length, sizeof raw));

    PackageTrailer trailer;
    trailer.format = raw[0];
    trailer.headerCount = raw[1] == 0 ? 2 : raw[1];
    trailer.dataStart = U32(raw + 4);
    trailer.filesCount = U32(raw + 8);
    trailer.magic = U32(raw + 12);
    trailer.checksum = U32(raw + 16);
    trailer.integrityMarker = U32(raw + 20);
    trailer.integrityCrc = U32(raw + 24);
    for (size_t i = 0; i < trailer.spaceNeeded.size(); ++i) {
        trailer.spaceNeeded[i] = U32(raw + 28 + 4 * i);
    }
    trailer.flags = raw[65];
    trailer.internetFlag = raw[66];
    trailer.confirmFlag = raw[67];
    trailer.agentFlagForInstall = raw[68];
    trailer.thisIsAutoUpdateProg = raw[69];
    trailer.trailerSize = storedSize;
    return trailer;
}

PackageTrailer ReadTrailer(const uint8_t* data, size_t end) {
    if (end < 4) return DecodeTrailer(nullptr, 0, 0);
    const uint32_t size = TrailerSizeField(data + end - 4);
    if (size < 4 || size > end) return DecodeTrailer(nullptr, 0, 0);
    const size_t length = std::min<uint32_t>(kTrailerSize, size) - 4;
    return DecodeTrailer(data + (end - size), length, size);
}

std::array<uint8_t, kTrailerSize> EncodeTrailer(const PackageTrailer& trailer) {
    std::array<uint8_t, kTrailerSize> raw = {};
    raw[0] = trailer.format;
    raw[1] = trailer.headerCount;
    PutU32(&raw[4], trailer.dataStart);
    PutU32(&raw[8], trailer.filesCount);
    PutU32(&raw[12], trailer.magic);
    PutU32(&raw[16], trailer.checksum);
    PutU32(&raw[20], trailer.integrityMarker);
    PutU32(&raw[24], trailer.integrityCrc);
    for (size_t i = 0; i < trailer.spaceNeeded.size(); ++i) {
        PutU32(&raw[28 + 4 * i], trailer.spaceNeeded[i]);
    }
    raw[65] = trailer.flags;
    raw[66] = trailer.internetFlag;
    raw[67] = trailer.confirmFlag;
    raw[68] = trailer.agentFlagForInstall;
    raw[69] = trailer.thisIsAutoUpdateProg;
    PutU32(&raw[70], trailer.trailerSize);
    return raw;
}

}  // namespace pd
