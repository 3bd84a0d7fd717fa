/*
 * Tests where package data ends (PackageDataEnd) and how the trailer is decoded from the last
 * bytes of the data (ReadTrailer), whose final 32-bit word gives the trailer's own size. Trailers
 * come from EncodeTrailer of a sample with every field set. They are then lengthened, shortened or
 * given a size that cannot fit, to show how the reader adapts. The stub and field writes come from
 * package_test_bytes.h.
 */
#include "packlauncher/package/package_trailer.h"

#include <gtest/gtest.h>

#include <vector>

#include "package_test_bytes.h"

namespace pd {
namespace {

using testing::PutU32;
using testing::StubImage;

// high and low are the two 32-bit halves of the end pointer, written at kEndPointerOffset and
// kEndPointerOffset + 4.
struct EndCase {
    const char* name;
    bool executable;
    uint32_t high;
    uint32_t low;
    uint64_t fileSize;
    uint64_t expectedEnd;
};

// The pointer is used only when the head has the MZ/PE markers, the high half is 0, and the low
// half is non-zero and below the file size; otherwise the file size is the end.
TEST(PackageDataEnd, FollowsTheEndPointerOnlyInsideAnExecutable) {
    const EndCase cases[] = {
        {"executable, pointer 0", true, 0, 0, 9000, 9000},
        {"executable, pointer inside", true, 0, 7000, 9000, 7000},
        {"not an executable", false, 0, 7000, 9000, 9000},
        {"pointer beyond the file", true, 0, 9001, 9000, 9000},
        {"high word beyond the file", true, 1, 7000, 9000, 9000},
        {"pointer at the very end", true, 0, 9000, 9000, 9000},
    };
    for (const EndCase& c : cases) {
        std::vector<uint8_t> head = StubImage(c.executable);
        PutU32(head, kEndPointerOffset, c.high);
        PutU32(head, kEndPointerOffset + 4, c.low);
        EXPECT_EQ(c.expectedEnd, PackageDataEnd(head.data(), head.size(), c.fileSize)) << c.name;
    }
}

TEST(PackageDataEnd, AHeadTooShortForTheHeaderTestEndsAtTheFileEnd) {
    const std::vector<uint8_t> head = StubImage();
    // A 100-byte head stops before the PE marker at kPeHeaderOffset, so the head cannot be
    // recognised as an executable and the file size is returned.
    EXPECT_EQ(100u, PackageDataEnd(head.data(), 100, 100));
}

// Each field gets a distinct non-zero value, so a field read from the wrong offset shows up as a
// mismatch.
PackageTrailer SampleTrailer() {
    PackageTrailer trailer;
    trailer.format = 1;
    trailer.headerCount = 3;
    trailer.dataStart = 0x12345;
    trailer.filesCount = 17;
    trailer.magic = kPackageMagic;
    trailer.checksum = kNoChecksum;
    for (size_t i = 0; i < trailer.spaceNeeded.size(); ++i) {
        trailer.spaceNeeded[i] = static_cast<uint32_t>(1000 * (i + 1));
    }
    trailer.flags = kFlagSpanCd | kFlagAgentLog;
    trailer.internetFlag = 1;
    trailer.confirmFlag = 1;
    trailer.agentFlagForInstall = 1;
    trailer.thisIsAutoUpdateProg = 1;
    trailer.trailerSize = kTrailerSize;
    return trailer;
}

TEST(ReadTrailer, DecodesEveryFieldAtItsOffset) {
    const auto raw = EncodeTrailer(SampleTrailer());
    // Byte 65 equals the OR of kFlagSpanCd and kFlagAgentLog, and byte 70 is the low byte of the
    // size word, 74 (kTrailerSize).
    EXPECT_EQ(0x1D, raw[12]);  // magic, little-endian
    EXPECT_EQ(0x14, raw[65]);  // flags
    EXPECT_EQ(1, raw[69]);     // agent
    EXPECT_EQ(74, raw[70]);

    // The trailer is read from the end of the buffer, so the 100 leading 0xEE bytes are ignored.
    std::vector<uint8_t> data(100, 0xEE);
    data.insert(data.end(), raw.begin(), raw.end());
    const PackageTrailer trailer = ReadTrailer(data.data(), data.size());
    const PackageTrailer expected = SampleTrailer();
    EXPECT_EQ(expected.headerCount, trailer.headerCount);
    EXPECT_EQ(expected.dataStart, trailer.dataStart);
    EXPECT_EQ(expected.filesCount, trailer.filesCount);
    EXPECT_TRUE(trailer.HasMagic());
    EXPECT_EQ(expected.checksum, trailer.checksum);
    EXPECT_EQ(expected.spaceNeeded, trailer.spaceNeeded);
    EXPECT_TRUE(trailer.Flag(kFlagSpanCd));
    EXPECT_TRUE(trailer.Flag(kFlagAgentLog));
    EXPECT_FALSE(trailer.Flag(kFlagMoreVolumes));
    EXPECT_EQ(1, trailer.internetFlag);
    EXPECT_EQ(1, trailer.confirmFlag);
    EXPECT_EQ(1, trailer.agentFlagForInstall);
    EXPECT_EQ(1, trailer.thisIsAutoUpdateProg);
    EXPECT_EQ(kTrailerSize, trailer.trailerSize);
}

// A stored header count of 0 is read as 2, the same default an empty trailer shows.
TEST(ReadTrailer, HeaderCountZeroReadsAsTwo) {
    PackageTrailer sample = SampleTrailer();
    sample.headerCount = 0;
    const auto raw = EncodeTrailer(sample);
    EXPECT_EQ(2, ReadTrailer(raw.data(), raw.size()).headerCount);
}

// Size here is 74 - 4 + 20 + 4 = 94. The reader starts the record 94 bytes before the end, decodes
// the fields it knows, skips the 20 unknown bytes, and still reports 94 as trailerSize.
TEST(ReadTrailer, ALargerTrailerLoadsItsFirstSeventyBytes) {
    const auto raw = EncodeTrailer(SampleTrailer());
    std::vector<uint8_t> data(raw.begin(), raw.end() - 4);
    data.resize(data.size() + 20, 0x55);  // 20 bytes the reader does not know
    const size_t size = data.size() + 4;
    data.resize(size);
    PutU32(data, size - 4, static_cast<uint32_t>(size));
    const PackageTrailer trailer = ReadTrailer(data.data(), data.size());
    EXPECT_TRUE(trailer.HasMagic());
    EXPECT_EQ(1, trailer.thisIsAutoUpdateProg);
    EXPECT_EQ(size, trailer.trailerSize);
}

// Fields beyond the 20 bytes present take defaults: the checksum reads as kNoChecksum and the rest
// as 0.
TEST(ReadTrailer, ASmallerTrailerLeavesTheRestZero) {
    const auto raw = EncodeTrailer(SampleTrailer());
    // 20 bytes of record and the size: up to the checksum.
    std::vector<uint8_t> data(raw.begin(), raw.begin() + 20);
    data.resize(24);
    PutU32(data, 20, 24);
    const PackageTrailer trailer = ReadTrailer(data.data(), data.size());
    EXPECT_TRUE(trailer.HasMagic());
    EXPECT_EQ(kNoChecksum, trailer.checksum);
    EXPECT_EQ(0u, trailer.spaceNeeded[0]);
    EXPECT_EQ(0, trailer.flags);
    EXPECT_EQ(0, trailer.thisIsAutoUpdateProg);
    EXPECT_EQ(24u, trailer.trailerSize);
}

// Sizes 0 and 3 cannot hold the size word itself, and 75 and 0xFFFFFFFF exceed the 74-byte buffer;
// each gives an empty trailer with the default header count 2.
TEST(ReadTrailer, ASizeThatDoesNotFitGivesAnEmptyTrailer) {
    const uint32_t sizes[] = {0, 3, 75, 0xFFFFFFFF};
    for (const uint32_t size : sizes) {
        std::vector<uint8_t> data = std::vector<uint8_t>(70, 0x77);
        data.resize(74);
        PutU32(data, 70, size);
        const PackageTrailer trailer = ReadTrailer(data.data(), data.size());
        EXPECT_FALSE(trailer.HasMagic()) << size;
        EXPECT_EQ(0, trailer.thisIsAutoUpdateProg) << size;
        EXPECT_EQ(2, trailer.headerCount) << size;
    }
    // Three bytes are too few even for the size word.
    const uint8_t three[3] = {74, 0, 0};
    EXPECT_FALSE(ReadTrailer(three, sizeof three).HasMagic());
}

}  // namespace
}  // namespace pd
