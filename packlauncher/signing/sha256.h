// SHA-256, for the hashes of signed updates: incremental or in one call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    void Update(const void* data, size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // The digest of everything given; the object is spent afterwards.
    Sha256Digest Finish();

private:
    uint32_t state_[8];
    uint8_t buffer_[64];
    size_t buffered_ = 0;
    uint64_t length_ = 0;
};

Sha256Digest Sha256Of(std::string_view bytes);

// Bytes as lower-case hex, and back. FromHex accepts either case and fails on
// an odd length or any other character.
std::string ToHex(const uint8_t* bytes, size_t size);
inline std::string ToHex(const Sha256Digest& digest) { return ToHex(digest.data(), digest.size()); }
bool FromHex(std::string_view hex, std::string* bytes);

}  // namespace pd
