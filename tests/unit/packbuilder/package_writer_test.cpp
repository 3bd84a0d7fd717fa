// Single packages: header strings and trailer bytes as the stub reads them,
// the integrity record, the block choice and parallel compression.
#include <zlib.h>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/package/token_scramble.h"
#include "packlauncher/support/sub.h"
#include "tests/unit/packbuilder/packbuilder_test_support.h"
#include "tools/packbuilder/package_inspect.h"

namespace pd {
namespace {

using namespace pd::test;

TGFileInfo Describe(const std::vector<uint8_t>& bytes) {
    TGFileInfo info;
    info.Load(MemoryPackageBytes(bytes));
    return info;
}

std::vector<uint8_t> Written(const PackageContents& contents) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WritePackage(contents, bytes, error)) << error;
    return bytes;
}

// The signed lengths of the blocks after the header strings.
std::vector<int32_t> BlockLengths(const std::vector<uint8_t>& bytes) {
    const TGFileInfo info = Describe(bytes);
    std::vector<int32_t> lengths;
    for (size_t at = info.Trailer().dataStart; at + kTrailerSize < bytes.size();) {
        const int32_t length = static_cast<int32_t>(GetLittleEndian32(&bytes[at]));
        lengths.push_back(length);
        at += 4 + static_cast<size_t>(length < 0 ? -static_cast<int64_t>(length) : length);
    }
    return lengths;
}

TEST(PackageWriterTest, TokensUnscrambleFromBothHeaderStrings) {
    for (const std::string& token :
         {std::string("a"), std::string("S3cret-Token"), std::string(250, 'x')}) {
        SCOPED_TRACE(token.size());
        PackageContents contents;
        contents.stub = StubImage();
        contents.packageInfo = PackageInformation("http://u", "app.info", "Up.exe", token, true, 5);
        contents.downloadInfo = DownloadInformation("", "", false, token, 0, 6);
        const TGFileInfo info = Describe(Written(contents));
        EXPECT_EQ(info.Trailer().headerCount, 3);
        const std::string packageToken = SUB::Item(info.HeaderString(2), 3);
        const std::string downloadToken = SUB::Item(info.HeaderString(3), 3);
        EXPECT_EQ(packageToken.find(token), std::string::npos);  // never in clear
        EXPECT_EQ(TokenUnscramble(packageToken), token);
        EXPECT_EQ(TokenUnscramble(downloadToken), token);
        EXPECT_EQ(info.HeaderString(3), "|||0|" + downloadToken + "|0|");
        EXPECT_EQ(SUB::Item(info.HeaderString(2), 4), "1");
    }
}

TEST(PackageWriterTest, InternetStubCarriesItsDownloadInformation) {
    PackageContents contents;
    contents.stub = StubImage();
    contents.downloadInfo = DownloadInformation("http://host/base", "Setup.exe", true, "T0K",
                                                123456789, 3, std::string(64, 'a'));
    contents.internetFlag = 1;
    contents.confirmFlag = 1;
    const std::vector<uint8_t> bytes = Written(contents);
    const TGFileInfo info = Describe(bytes);
    const std::string download = info.HeaderString(3);
    EXPECT_EQ(SUB::Item(download, 0), "http://host/base");
    EXPECT_EQ(SUB::Item(download, 1), "Setup.exe");
    EXPECT_EQ(SUB::Item(download, 2), "1");
    EXPECT_EQ(TokenUnscramble(SUB::Item(download, 3)), "T0K");
    EXPECT_EQ(SUB::Item(download, 4), "123456789");
    EXPECT_EQ(info.SetupFileSha256(), std::string(64, 'a'));
    EXPECT_EQ(info.Trailer().filesCount, 0u);
    EXPECT_TRUE(BlockLengths(bytes).empty());
    const PackageReport report = InspectPackage(MemoryPackageBytes(bytes));
    EXPECT_TRUE(report.Verified()) << report.error;
    EXPECT_EQ(DescribeReport(report).find("T0K"), std::string::npos);
}

TEST(PackageWriterTest, TrailerBytesFollowTheContents) {
    struct Case {
        uint8_t PackageContents::*field;
        size_t offset;
    };
    for (const Case& c :
         {Case{&PackageContents::internetFlag, 66}, Case{&PackageContents::confirmFlag, 67},
          Case{&PackageContents::agentFlagForInstall, 68},
          Case{&PackageContents::thisIsAutoUpdateProg, 69}, Case{&PackageContents::flags, 65}}) {
        SCOPED_TRACE(c.offset);
        PackageContents contents;
        contents.stub = StubImage();
        contents.*c.field = 1;
        const std::vector<uint8_t> bytes = Written(contents);
        const size_t trailerAt = bytes.size() - kTrailerSize;
        for (size_t offset = 65; offset <= 69; ++offset) {
            EXPECT_EQ(bytes[trailerAt + offset], offset == c.offset ? 1 : 0) << offset;
        }
    }
}

TEST(PackageWriterTest, IntegrityRecordCoversTheDataAndCatchesAChange) {
    PackageContents contents;
    contents.stub = StubImage();
    contents.files = {File("a.txt", TextLike(5000, 1)), File("b.bin", Random(70000, 2))};
    std::vector<uint8_t> bytes = Written(contents);
    const PackageTrailer trailer = ReadTrailer(bytes.data(), bytes.size());
    ASSERT_TRUE(trailer.HasIntegrityCrc());
    const size_t dataEnd = bytes.size() - kTrailerSize;
    EXPECT_EQ(trailer.integrityCrc, crc32(0, bytes.data() + trailer.dataStart,
                                          static_cast<uInt>(dataEnd - trailer.dataStart)));
    EXPECT_TRUE(InspectPackage(MemoryPackageBytes(bytes)).Verified());
    // A large volume has no additive checksum: the CRC alone sees the change.
    ASSERT_GT(bytes.size(), kChecksumMaxVolumeSize);
    bytes[dataEnd - 100] ^= 1;
    const PackageReport report = InspectPackage(MemoryPackageBytes(bytes));
    EXPECT_FALSE(report.Verified());
    EXPECT_NE(DescribeReport(report).find("DOES NOT MATCH"), std::string::npos);
}

TEST(PackageWriterTest, ParallelOutputEqualsSingleThreadedOutput) {
    PackageContents contents;
    contents.stub = StubImage();
    contents.blockSize = 7000;
    for (uint32_t i = 0; i < 6; ++i) {
        contents.files.push_back(
            File("f" + std::to_string(i), i % 2 ? Random(20000 + i, i) : TextLike(30000 + i, i)));
    }
    contents.threads = 1;
    const std::vector<uint8_t> single = Written(contents);
    contents.threads = 4;
    EXPECT_EQ(Written(contents), single);
    EXPECT_GT(BlockLengths(single).size(), 12u);
}

TEST(PackageWriterTest, ABlockIsStoredWhenCompressionDoesNotShrinkIt) {
    struct Case {
        const char* what;
        std::vector<uint8_t> content;
        int32_t level;
        bool compressed;
    };
    for (const Case& c :
         {Case{"text", TextLike(4000, 1), 6, true}, Case{"random", Random(4000, 2), 9, false},
          Case{"text, level 0", TextLike(4000, 3), 0, false}}) {
        SCOPED_TRACE(c.what);
        PackageContents contents;
        contents.stub = StubImage();
        contents.files = {File("x.dat", c.content)};
        contents.level = c.level;
        const std::vector<int32_t> lengths = BlockLengths(Written(contents));
        ASSERT_EQ(lengths.size(), 1u);
        EXPECT_EQ(lengths[0] > 0, c.compressed);
        if (!c.compressed) {
            EXPECT_EQ(-lengths[0], static_cast<int32_t>(c.content.size() + 10));
        }
    }
}

TEST(PackageWriterTest, SpaceNeededRoundsUpToEachClusterSize) {
    PackageContents contents;
    contents.stub = StubImage();
    contents.files = {File("a", std::vector<uint8_t>(1000)), File("b", std::vector<uint8_t>(1)),
                      File("c", {})};
    const PackageTrailer trailer = Describe(Written(contents)).Trailer();
    EXPECT_EQ(trailer.spaceNeeded[0], 1001u);
    for (size_t i = 1; i < 9; ++i) {
        const uint32_t cluster = 256u << i;
        EXPECT_EQ(trailer.spaceNeeded[i], (1000 + cluster - 1) / cluster * cluster + cluster) << i;
    }
}

class FolderPackageTest : public TempFolderTest {};

TEST_F(FolderPackageTest, FilesReadFromDiskRoundTripAndCaseClashesAreRefused) {
    WriteAll(root_ / "disk.bin", Random(50000, 9));
    PackageContents contents;
    contents.stub = StubImage();
    contents.blockSize = 16384;
    PackageFile onDisk;
    onDisk.name = "sub\\disk.bin";
    onDisk.sourcePath = (root_ / "disk.bin").string();
    onDisk.sourceSize = 50000;
    contents.files = {onDisk, File("memory.txt", TextLike(100, 1))};
    FileVolumeSink sink((root_ / "pkg.exe").string(), false);
    std::string error;
    ASSERT_TRUE(WritePackageTo(contents, sink, error)) << error;
    EXPECT_EQ(Unpack(root_ / "pkg.exe").error, UnpackError::None);
    EXPECT_EQ(ReadAll(root_ / "target" / "sub" / "disk.bin"), ReadAll(root_ / "disk.bin"));

    contents.files.push_back(File("SUB\\Disk.bin", {}));
    EXPECT_FALSE(WritePackageTo(contents, sink, error));
    EXPECT_NE(error.find("\"sub\\disk.bin\" and \"SUB\\Disk.bin\""), std::string::npos) << error;
}

}  // namespace
}  // namespace pd
