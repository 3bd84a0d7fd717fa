// Round trips: packages written with the builder's code and unpacked with the
// stub's own code into a temporary folder.
#include "packlauncher/package/unpack.h"

#include <optional>

#include "tests/unit/packlauncher/package/unpack_test_support.h"
#include "tools/packbuilder/package_inspect.h"

namespace pd {
namespace {

using namespace testing_unpack;

// A later volume: no prefix, no header strings, one stored block, a trailer.
std::vector<uint8_t> SecondVolume(const std::string& name, const std::vector<uint8_t>& content) {
    std::vector<uint8_t> record(name.begin(), name.end());
    record.push_back(0);
    record.insert(record.end(), content.begin(), content.end());
    std::vector<uint8_t> bytes(4);
    PutLittleEndian32(bytes.data(), static_cast<uint32_t>(-static_cast<int32_t>(record.size())));
    bytes.insert(bytes.end(), record.begin(), record.end());
    PackageTrailer trailer = DecodeTrailer(nullptr, 0, 0);
    trailer.magic = kPackageMagic;
    trailer.checksum = kNoChecksum;
    trailer.trailerSize = kTrailerSize;
    const auto raw = EncodeTrailer(trailer);
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return bytes;
}

TEST_F(UnpackTest, RoundTripsEveryFileByteForByte) {
    for (int32_t level : {9, 1, 0}) {
        SCOPED_TRACE(level);
        const PackageContents contents = SampleContents(level);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(WritePackage(contents, bytes, error)) << error;
        progress_.clear();
        fs::remove_all(root_ / "target");

        const UnpackResult result = Unpack(WritePkg(bytes));
        EXPECT_TRUE(result.checksumGood);
        EXPECT_EQ(result.error, UnpackError::None) << result.errorText;
        EXPECT_EQ(result.startEntry, "setup.exe*/S");
        for (const PackageFile& file : contents.files) {
            std::string name = file.name;
            std::replace(name.begin(), name.end(), '\\', '/');
            EXPECT_EQ(ReadAll(Target(name)), file.content) << file.name;
        }
        // Reset to 0, reset to the file count, one step per file.
        EXPECT_EQ(progress_.front(), -1);
        EXPECT_EQ(progress_[1], -4);
        EXPECT_EQ(Steps(), 3);
        EXPECT_EQ(files_.DosDateTime(Target("setup.exe").string()), 0x5A8C6000u);
    }
}

TEST_F(UnpackTest, ADataEndBeforeASignatureIsHonoured) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(SampleContents(9), bytes, error));
    const std::string signature(3000, 'S');
    bytes.insert(bytes.end(), signature.begin(), signature.end());
    const UnpackResult result = Unpack(WritePkg(bytes));
    EXPECT_TRUE(result.checksumGood);
    EXPECT_EQ(result.startEntry, "setup.exe*/S");
    EXPECT_EQ(ReadAll(Target("data/big.bin")), Pattern(70000, 2));
}

TEST_F(UnpackTest, WritesTheAgentCopyAsAnUpdateAgent) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(SampleContents(9), bytes, error));
    Reseal(bytes);  // with an integrity record, which the copy must not keep
    Unpack(WritePkg(bytes), "C:\\Program Files\\App\\AppAgent.exe");

    const std::vector<uint8_t> agent = ReadAll(Target("AppAgent.exe"));
    TGFileInfo info;
    info.Load(MemoryPackageBytes(agent));
    EXPECT_TRUE(info.ThisIsAutoUpdateProg());
    EXPECT_EQ(info.AgentName(), "AppAgent.exe");
    EXPECT_EQ(GetLittleEndian32(&agent[kEndPointerOffset + 4]), 0u);
    EXPECT_FALSE(info.Trailer().HasIntegrityCrc());
    EXPECT_EQ(info.Trailer().integrityCrc, 0u);
    // The stub and its header strings, then the trailer: no files.
    EXPECT_EQ(agent.size(), info.Trailer().dataStart + kTrailerSize);
}

// The copy a web setup puts into the agent's pending base must be, byte for
// byte, the one the unpacker writes (the publisher's deltas patch that one).
TEST_F(UnpackTest, PackageAgentCopyIsTheUnpackersCopy) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(SampleContents(9), bytes, error));
    Reseal(bytes);
    Unpack(WritePkg(bytes), "AppAgent.exe");
    const std::vector<uint8_t> copy = PackageAgentCopy(MemoryPackageBytes(bytes));
    EXPECT_FALSE(copy.empty());
    EXPECT_EQ(copy, ReadAll(Target("AppAgent.exe")));

    // Header strings that run past the data: no copy.
    std::vector<uint8_t> cut = bytes;
    const size_t dataStart = GetLittleEndian32(&cut[TrailerAt(cut) + 4]);
    PutLittleEndian32(&cut[dataStart], 0x7FFFFFF0u);
    EXPECT_TRUE(PackageAgentCopy(MemoryPackageBytes(cut)).empty());
    EXPECT_TRUE(PackageAgentCopy(MemoryPackageBytes(std::vector<uint8_t>(100, 0))).empty());
}

TEST_F(UnpackTest, ABadChecksumStopsBeforeAnyFile) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(SampleContents(9), bytes, error));
    ASSERT_LE(bytes.size(), kChecksumMaxVolumeSize);
    PutLittleEndian32(&bytes[bytes.size() - kTrailerSize + 16], 99);
    const UnpackResult result = Unpack(WritePkg(bytes));
    EXPECT_FALSE(result.checksumGood);
    EXPECT_FALSE(fs::exists(Target("setup.exe")));
    EXPECT_FALSE(Unpack((root_ / "missing.exe").string()).checksumGood);
}

TEST_F(UnpackTest, ASpanCdSetContinuesInItsNextVolume) {
    PackageContents contents = SampleContents(9);
    contents.flags = kFlagMoreVolumes | kFlagSpanCd;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(contents, bytes, error));
    const std::string first = WritePkg(bytes, "setup.exe.001");
    WritePkg(SecondVolume("|part2.txt|0|", Pattern(500, 6)), "setup.exe.002");

    struct Case {
        bool force;
        bool volumePresent;
        bool answerOk;
        bool unpacked;
    };
    for (const Case& c : {Case{false, true, false, true}, Case{true, true, true, true},
                          Case{true, false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.force << c.volumePresent << c.answerOk);
        fs::remove_all(root_ / "target");
        if (!c.volumePresent) fs::remove(root_ / "setup.exe.002");
        forcePrompt_ = c.force;
        ui_ = RecordingUi();
        ui_.answerOk = c.answerOk;
        progress_.clear();

        const UnpackResult result = Unpack(first);
        EXPECT_EQ(ui_.autoPlay, 1);
        EXPECT_EQ(ui_.prompts,
                  c.force ? std::vector<std::string>{"Insert disk 2"} : std::vector<std::string>{});
        EXPECT_EQ(ui_.ejected.size(), c.force ? 1u : 0u);
        EXPECT_EQ(result.startEntry, c.unpacked ? "setup.exe*/S" : "");
        EXPECT_EQ(fs::exists(Target("part2.txt")), c.unpacked);
        // Three files, the volume change, and part2.txt when it was unpacked.
        EXPECT_EQ(Steps(), c.unpacked ? 5 : 4);
    }
}

// A later volume that lost its end (a bad copy), carries a foreign trailer or
// cannot be opened at all (a folder stands in its place) ends the run like a
// failed checksum: nothing is left and nothing starts.
TEST_F(UnpackTest, ALaterVolumeThatIsCutOrUnreadableEndsTheRunLikeABadChecksum) {
    PackageContents contents = SampleContents(9);
    contents.flags = kFlagMoreVolumes | kFlagSpanCd;
    const std::string first = WritePkg(Build(contents), "setup.exe.001");
    // Large enough (over 51200 bytes) that no additive checksum is computed.
    const std::vector<uint8_t> second = SecondVolume("|part2.txt|0|", Pattern(60000, 6));
    // A third volume that a run going past volume 2 would unpack.
    WritePkg(SecondVolume("|part3.txt|0|", Pattern(500, 7)), "setup.exe.003");
    struct Case {
        const char* what;
        std::optional<std::vector<uint8_t>> volume;  // none: a folder of that name
    };
    const std::vector<Case> cases = {
        {"cut by 100 bytes", std::vector<uint8_t>(second.begin(), second.end() - 100)},
        {"cut to nothing", std::vector<uint8_t>()},
        {"wrong magic",
         [&second] {
             std::vector<uint8_t> bytes = second;
             bytes[bytes.size() - kTrailerSize + 12] ^= 1;
             return bytes;
         }()},
        {"a folder in its place", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "target");
        fs::remove_all(root_ / "setup.exe.002");
        if (c.volume) {
            WritePkg(*c.volume, "setup.exe.002");
        } else {
            fs::create_directory(root_ / "setup.exe.002");
        }
        const UnpackResult result = Unpack(first);
        EXPECT_EQ(result.error, UnpackError::DamagedVolume) << result.errorText;
        EXPECT_NE(result.errorText.find("volume 2"), std::string::npos) << result.errorText;
        EXPECT_FALSE(result.checksumGood);
        EXPECT_EQ(result.startEntry, "");
        EXPECT_EQ(TargetFiles(), std::vector<std::string>{});
    }
}

// Up to 259 characters the file's path works with Windows' file functions;
// longer ones, and a name of 20,000 parts, are refused before any folder is made.
TEST_F(UnpackTest, PathsLongerThanWindowsCanUseAreRefused) {
    const std::string target = (root_ / "target").string();
    const auto nameForPath = [&target](size_t pathLength) {
        // "dir\" and one long file name, so each part stays a valid file name.
        return "dir\\" + std::string(pathLength - target.size() - 1 - 4, 'n');
    };
    std::string deep;
    for (int32_t part = 0; part < 20000; ++part) deep += "a\\";
    deep += "x.txt";
    struct Case {
        const char* what;
        std::string name;
        UnpackError error;
    };
    for (const Case& c : {Case{"259 characters", nameForPath(259), UnpackError::None},
                          Case{"260 characters", nameForPath(260), UnpackError::NameTooLong},
                          Case{"20,000 parts", deep, UnpackError::NameTooLong}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ / "target");
        PackageContents contents = SampleContents(9);
        contents.files = {File("setup.exe", Pattern(10, 1)), File(c.name, Pattern(10, 2))};
        const UnpackResult result = Unpack(WritePkg(Build(contents)));
        EXPECT_EQ(result.error, c.error) << result.errorText;
        EXPECT_EQ(TargetFiles().size(), c.error == UnpackError::None ? 2u : 0u);
        EXPECT_FALSE(fs::exists(root_ / "target" / "a"));
    }
}

TEST(PackageWriter, RefusesNamesItCannotStoreAndAMissingStartFile) {
    PackageContents contents = SampleContents(9);
    std::vector<uint8_t> bytes;
    std::string error;
    contents.startFile = "nothere.exe";
    EXPECT_FALSE(WritePackage(contents, bytes, error));
    contents = SampleContents(9);
    contents.files.push_back(File("..\\x", {}));
    EXPECT_FALSE(WritePackage(contents, bytes, error));
    contents.files.back().name = "a|b";
    EXPECT_FALSE(WritePackage(contents, bytes, error));
}

TEST(PackageInspect, ListsTheFilesOfAPackage) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(SampleContents(9), bytes, error));
    const PackageReport report = InspectPackage(MemoryPackageBytes(bytes));
    EXPECT_EQ(report.error, "");
    EXPECT_TRUE(report.checksumGood);
    ASSERT_EQ(report.files.size(), 3u);
    EXPECT_EQ(report.files[0].header, "|setup.exe*/S|1519149056|");
    EXPECT_EQ(report.files[1].size, 70000u);
    EXPECT_EQ(report.files[1].blocks, 3);
    EXPECT_EQ(DescribeReport(report).find("T0K3N"), std::string::npos);  // never in clear
}

}  // namespace
}  // namespace pd
