// A span-CD set written to disk and read back by the stub's own unpacker.
#include <zlib.h>

#include "packlauncher/package/g_file_info.h"
#include "packlauncher/package/package_checksum.h"
#include "tests/unit/packbuilder/packbuilder_test_support.h"
#include "tools/packbuilder/package_inspect.h"

namespace pd {
namespace {

using namespace pd::test;

constexpr uint64_t kVolumeSize = 12000;

PackageContents SpanContents() {
    PackageContents contents;
    contents.stub = StubImage();
    contents.packageInfo = PackageInformation("", "app.info", "", "", false, 1);
    contents.files = {File("setup.exe", TextLike(3000, 1), 0x5A8C6000),
                      File("data\\noise.bin", Random(26000, 2)), File("empty.txt", {}),
                      File("docs\\readme.txt", TextLike(9000, 3))};
    contents.startFile = "setup.exe";
    contents.startParameters = "/S";
    contents.level = 6;
    contents.volumeSize = kVolumeSize;
    return contents;
}

PackageTrailer RawTrailer(const std::vector<uint8_t>& volume) {
    return ReadTrailer(volume.data(), volume.size());
}

class SpanSetTest : public TempFolderTest {};

TEST_F(SpanSetTest, VolumesAreSealedAndUnpackWithoutAPrompt) {
    const PackageContents contents = SpanContents();
    FileVolumeSink sink((root_ / "setup.exe").string(), true);
    std::string error;
    ASSERT_TRUE(WritePackageTo(contents, sink, error)) << error;

    const std::vector<std::string>& names = sink.Written();
    ASSERT_GE(names.size(), 4u);  // the launcher and three volumes at least
    EXPECT_EQ(names[0], (root_ / "setup.exe").string());
    EXPECT_EQ(names[1], (root_ / "setup.exe.001").string());
    EXPECT_EQ(names[2], (root_ / "setup.exe.002").string());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::vector<uint8_t> bytes = ReadAll(names[i]);
        const PackageTrailer trailer = RawTrailer(bytes);
        const bool last = i + 1 == names.size();
        EXPECT_LE(bytes.size(), kVolumeSize);
        EXPECT_TRUE(trailer.HasMagic());
        EXPECT_TRUE(trailer.Flag(kFlagSpanCd));
        EXPECT_EQ(trailer.Flag(kFlagMoreVolumes), i > 0 && !last);
        EXPECT_EQ(trailer.dataStart, i < 2 ? contents.stub.size() : 0u);
        EXPECT_EQ(trailer.filesCount, contents.files.size());
        // Small volumes carry a real checksum, and it is the stub's.
        EXPECT_NE(trailer.checksum, kNoChecksum);
        EXPECT_EQ(trailer.checksum, VolumeChecksum(MemoryPackageBytes(bytes), kTrailerSize));
        ASSERT_TRUE(trailer.HasIntegrityCrc());
        const size_t dataEnd = bytes.size() - kTrailerSize;
        EXPECT_EQ(trailer.integrityCrc, crc32(0, bytes.data() + trailer.dataStart,
                                              static_cast<uInt>(dataEnd - trailer.dataStart)));
        if (i < 2) {
            EXPECT_EQ(GetLittleEndian32(&bytes[kEndPointerOffset + 4]), bytes.size());
        }
    }

    const UnpackResult result = Unpack(names[1]);
    EXPECT_TRUE(result.checksumGood);
    EXPECT_EQ(result.error, UnpackError::None);
    EXPECT_EQ(result.startEntry, "setup.exe*/S");
    EXPECT_TRUE(ui_.prompts.empty());
    for (const PackageFile& file : contents.files) {
        std::string path = file.name;
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_EQ(ReadAll(root_ / "target" / path), file.content) << file.name;
    }
    const PackageReport report = InspectPackageFile(names[0]);
    EXPECT_TRUE(report.Verified()) << report.error;
    EXPECT_EQ(report.volumes.size(), names.size());
    EXPECT_EQ(report.files.size(), contents.files.size());
}

TEST_F(SpanSetTest, AVolumeTooSmallForTheStubAndOneBlockIsRefused) {
    PackageContents contents = SpanContents();
    contents.volumeSize = contents.stub.size() + 100;
    FileVolumeSink sink((root_ / "setup.exe").string(), true);
    std::string error;
    EXPECT_FALSE(WritePackageTo(contents, sink, error));
    EXPECT_NE(error.find("too small"), std::string::npos) << error;
    EXPECT_TRUE(sink.Written().empty());
}

TEST_F(SpanSetTest, InspectNamesAMissingOrDamagedVolume) {
    FileVolumeSink sink((root_ / "setup.exe").string(), true);
    std::string error;
    ASSERT_TRUE(WritePackageTo(SpanContents(), sink, error)) << error;
    std::vector<uint8_t> second = ReadAll(sink.Written()[2]);
    second[10] ^= 0x55;
    WriteAll(sink.Written()[2], second);
    EXPECT_FALSE(InspectPackageFile(sink.Written()[0]).Verified());
    fs::remove(sink.Written()[2]);
    const PackageReport report = InspectPackageFile(sink.Written()[1]);
    EXPECT_NE(report.error.find("missing"), std::string::npos) << report.error;
}

}  // namespace
}  // namespace pd
