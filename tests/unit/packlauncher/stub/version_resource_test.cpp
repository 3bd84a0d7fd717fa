/*
 * Checks that FileVersionOfResource reads the four file-version parts from a hand-built version
 * resource, and that it gives no answer for damaged, cut or empty input. It also checks that
 * FileVersionText prints a missing version as zeros. The builder fills a 92-byte buffer with
 * little-endian fields through Put16 and Put32.
 */
#include "packlauncher/stub/version_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pd {
namespace {

// Writes the low byte first: 0x1234 at offset 0 gives 0x34, then 0x12.
void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, static_cast<uint16_t>(value));
    Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

// A version resource of file version 4.5.12.301, as a resource compiler
// writes it (the string tables that follow are left out).
std::vector<uint8_t> VersionResource() {
    std::vector<uint8_t> bytes(92, 0);
    Put16(bytes, 0, 92);
    Put16(bytes, 2, 52);
    const char key[] = "VS_VERSION_INFO";
    // Each key byte, its closing NUL included, takes a 16-bit slot. The 16 slots fill offsets 6 to
    // 37, and 38 and 39 stay zero before the fixed part at 40.
    for (size_t i = 0; i < sizeof key; ++i) Put16(bytes, 6 + 2 * i, static_cast<uint8_t>(key[i]));
    Put32(bytes, 40, 0xFEEF04BDu);
    Put32(bytes, 44, 0x00010000u);
    // The high half holds the first part and the low half the second, so this word reads as 4.5.
    // The next word gives 12.301.
    Put32(bytes, 48, (4u << 16) | 5u);
    Put32(bytes, 52, (12u << 16) | 301u);
    return bytes;
}

TEST(FileVersionOfResource, ReadsTheFourParts) {
    const std::vector<uint8_t> bytes = VersionResource();
    EXPECT_EQ(FileVersionText(FileVersionOfResource(bytes.data(), bytes.size())), "4.5.12.301");
}

TEST(FileVersionOfResource, RefusesWhatIsNoVersionResource) {
    const std::vector<uint8_t> good = VersionResource();
    std::vector<uint8_t> badSignature = good;
    badSignature[40] ^= 1;
    std::vector<uint8_t> badKey = good;
    // Offset 8 is the low byte of the key's second character.
    badKey[8] = 'X';
    std::vector<uint8_t> longerThanItsBytes = good;
    // A stated length of 200 runs past the 92 bytes given.
    Put16(longerThanItsBytes, 0, 200);
    for (const auto* bytes : {&badSignature, &badKey, &longerThanItsBytes}) {
        EXPECT_FALSE(FileVersionOfResource(bytes->data(), bytes->size()));
    }
    EXPECT_FALSE(FileVersionOfResource(good.data(), 60));  // cut inside the fixed part
    EXPECT_FALSE(FileVersionOfResource(nullptr, 0));
    EXPECT_EQ(FileVersionText(std::nullopt), "0.0.0.0");
}

}  // namespace
}  // namespace pd
