#include "packlauncher/stub/version_resource.h"

namespace pd {

namespace {

constexpr size_t kFixedInfoOffset = 40;
constexpr size_t kFixedInfoSize = 52;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr char kKey[] = "VS_VERSION_INFO";

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t{U16(p)} | (uint32_t{U16(p + 2)} << 16); }

}  // namespace

std::optional<std::array<uint16_t, 4>> FileVersionOfResource(const uint8_t* data, size_t size) {
    if (data == nullptr || size < kFixedInfoOffset + kFixedInfoSize) return std::nullopt;
    const uint16_t length = U16(data);
    if (length < kFixedInfoOffset + kFixedInfoSize || length > size) return std::nullopt;
    if (U16(data + 2) != kFixedInfoSize) return std::nullopt;
    for (size_t i = 0; i < sizeof kKey; ++i) {
        if (U16(data + 6 + 2 * i) != static_cast<uint8_t>(kKey[i])) return std::nullopt;
    }
    const uint8_t* fixed = data + kFixedInfoOffset;
    if (U32(fixed) != kFixedInfoSignature) return std::nullopt;
    const uint32_t most = U32(fixed + 8);
    const uint32_t least = U32(fixed + 12);
    return std::array<uint16_t, 4>{static_cast<uint16_t>(most >> 16), static_cast<uint16_t>(most),
                                   static_cast<uint16_t>(least >> 16),
                                   static_cast<uint16_t>(least)};
}

std::string FileVersionText(const std::optional<std::array<uint16_t, 4>>& version) {
    if (!version) return "0.0.0.0";
    return std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." +
           std::to_string((*version)[2]) + "." + std::to_string((*version)[3]);
}

}  // namespace pd
