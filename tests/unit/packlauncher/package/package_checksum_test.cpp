/*
 * Tests the volume word-sum checksum, the rule that accepts a checksum, the CRC-32 routine against
 * zlib, and the chunked range CRC with its continue callback. Words fills a buffer so that each
 * little-endian 32-bit word holds its 1-based index. Every expected word sum is therefore a sum of
 * consecutive integers, computed by SumOfNumbers.
 */
#include "packlauncher/package/package_checksum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "packlauncher/package/crc32.h"
#include "packlauncher/package/package_format.h"

namespace pd {
namespace {

// A trailing part shorter than a word stays zero.
std::vector<uint8_t> Words(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i + 4 <= size; i += 4)
        PutLittleEndian32(&bytes[i], static_cast<uint32_t>(i / 4 + 1));
    return bytes;
}

// Sum of the words numbered first..last (1-based values are their numbers).
uint32_t SumOfNumbers(uint32_t first, uint32_t last) {
    uint32_t sum = 0;
    for (uint32_t n = first; n <= last; ++n) sum += n;
    return sum;
}

TEST(VolumeChecksum, SumsTheWordsBeforeTheTrailerAndCountsFullBlocks) {
    // 4296 bytes, trailer 74: after block 1 (1024 words) 126 bytes remain, so
    // 1234 is added; in block 2 the words while more than 4 bytes remain (30).
    const std::vector<uint8_t> bytes = Words(4296);
    EXPECT_EQ(VolumeChecksum(MemoryPackageBytes(bytes), 74), SumOfNumbers(1, 1054) + 1234);
}

TEST(VolumeChecksum, SkipsTheFirst512BytesOfAnExecutableWithAnEndPointer) {
    std::vector<uint8_t> bytes = Words(2000);
    // Both the MZ and PE markers are needed before the end pointer at kEndPointerOffset + 4
    // counts; skipping 512 bytes skips 128 words, so numbering resumes at 129.
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[kPeHeaderOffset] = 'P';
    bytes[kPeHeaderOffset + 1] = 'E';
    PutLittleEndian32(&bytes[kEndPointerOffset + 4], 1500);
    // The data ends at 1500: from 512, words while more than 4 of the
    // 1500 - 74 - 512 = 914 bytes remain: 227 words (numbers 129..355).
    EXPECT_EQ(VolumeChecksum(MemoryPackageBytes(bytes), 74), SumOfNumbers(129, 355));
}

// The cutoff lies exactly here: 51200 bytes still get a sum, 51201 give kNoChecksum.
TEST(VolumeChecksum, LargeVolumesCarryNoChecksum) {
    EXPECT_EQ(VolumeChecksum(MemoryPackageBytes(Words(51201)), 74), kNoChecksum);
    EXPECT_NE(VolumeChecksum(MemoryPackageBytes(Words(51200)), 74), kNoChecksum);
}

// 1234 on either side passes whatever the other value is; otherwise only equal values pass.
TEST(ChecksumPasses, MatchesOr1234OnEitherSide) {
    struct Case {
        uint32_t computed, stored;
        bool passes;
    };
    for (const Case& c :
         {Case{5, 5, true}, Case{5, 6, false}, Case{1234, 6, true}, Case{5, 1234, true}}) {
        EXPECT_EQ(ChecksumPasses(c.computed, c.stored), c.passes) << c.computed << " " << c.stored;
    }
}

TEST(Crc32Update, AgreesWithZlibAtEveryLengthAndAlignment) {
    const char check[] = "123456789";
    // 0xCBF43926 is the standard CRC-32 check value for "123456789", with zlib's starting value 0.
    EXPECT_EQ(Crc32Update(0, reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);

    std::vector<uint8_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 151 + 7);
    // Start offsets 0..7 and lengths in steps of 13 give unaligned starts and every kind of
    // leftover tail.
    for (size_t offset = 0; offset < 8; ++offset) {
        for (size_t length = 0; length + offset <= bytes.size(); length += 13) {
            const uint8_t* data = bytes.data() + offset;
            const auto expected = static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(length)));
            EXPECT_EQ(Crc32Update(0, data, length), expected) << offset << " " << length;
            // Continued in two pieces, split anywhere.
            const size_t split = length / 3;
            // Feeding the first result back in as the start value must equal one pass over the
            // whole range.
            EXPECT_EQ(Crc32Update(Crc32Update(0, data, split), data + split, length - split),
                      expected)
                << offset << " " << length;
        }
    }
}

TEST(VolumeRangeCrc, ReadsTheRangeInChunksAndStopsWhenAsked) {
    const std::vector<uint8_t> bytes = Words(200000);
    const MemoryPackageBytes volume(bytes);
    int32_t chunks = 0;
    uint32_t crc = 0;
    // The range [100, 199000) holds 198900 bytes: three full 65536-byte chunks and one partial, so
    // the callback runs 4 times; returning true keeps reading.
    ASSERT_TRUE(VolumeRangeCrc(volume, 100, 199000, crc, [&chunks] { return ++chunks > 0; }));
    EXPECT_EQ(crc, crc32(0, bytes.data() + 100, 198900));
    EXPECT_EQ(chunks, 4);  // 198900 bytes in chunks of 65536

    // An end past the file, an end before the start, and a callback that returns false each make
    // the call return false.
    EXPECT_FALSE(VolumeRangeCrc(volume, 0, 200001, crc));
    EXPECT_FALSE(VolumeRangeCrc(volume, 10, 9, crc));
    EXPECT_FALSE(VolumeRangeCrc(volume, 0, 200000, crc, [] { return false; }));
}

}  // namespace
}  // namespace pd
