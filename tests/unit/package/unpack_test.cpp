// Round trips: packages written with the builder's code and unpacked with the
// stub's own code into a temporary folder, plus damaged packages.
#include "packlauncher/stub/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packlauncher/stub/package_checksum.h"
#include "packlauncher/stub/package_format.h"
#include "packlauncher/stub/unpack_files_std.h"
#include "tools/packbuilder/package_inspect.h"
#include "tools/packbuilder/package_writer.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

class RecordingUi : public UnpackUi {
public:
    void PumpMessages() override { ++pumps; }
    void Wait(uint32_t milliseconds) override { waits.push_back(milliseconds); }
    uint32_t TickCount() override { return tick += 10; }
    void Trace(const std::string& line) override { traces.push_back(line); }
    uint32_t ProcessId() override { return 42; }
    void ErrorBox(const std::string& text) override { boxes.push_back(text); }
    bool AskForDisk(const std::string& text, const std::string&, const std::string&,
                    int32_t) override {
        prompts.push_back(text);
        return answerOk;
    }
    void EjectMedium(const std::string& path) override { ejected.push_back(path); }
    void RegisterAutoPlayMessage() override { ++autoPlay; }

    int32_t pumps = 0, autoPlay = 0;
    uint32_t tick = 0;
    bool answerOk = false;
    std::vector<uint32_t> waits;
    std::vector<std::string> traces, boxes, prompts, ejected;
};

std::vector<uint8_t> Pattern(size_t size, uint32_t salt) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 131 + salt * 7) ^ (i >> 9));
    return bytes;
}

// A 512-byte stand-in for the stub: "MZ", "PE" at 256, an empty end pointer.
std::vector<uint8_t> StubImage() {
    std::vector<uint8_t> image(512, 0xCC);
    image[0] = 'M';
    image[1] = 'Z';
    image[kPeHeaderOffset] = 'P';
    image[kPeHeaderOffset + 1] = 'E';
    std::fill(image.begin() + kEndPointerOffset, image.begin() + kEndPointerOffset + 8, 0);
    return image;
}

PackageContents SampleContents(int32_t level) {
    PackageContents contents;
    contents.stub = StubImage();
    contents.packageInfo =
        PackageInformation("http://updates", "app.info", "AppAgent.exe", "T0K3N", false, 9);
    contents.files = {{"setup.exe", Pattern(3000, 1), 0x5A8C6000},
                      {"data\\big.bin", Pattern(70000, 2), 0},
                      {"empty.txt", {}, 0}};
    contents.startFile = "setup.exe";
    contents.startParameters = "/S";
    contents.level = level;
    contents.blockSize = 25000;  // big.bin spans three blocks
    return contents;
}

// Recomputes the checksum of a hand-edited package.
void Reseal(std::vector<uint8_t>& bytes) {
    PutLittleEndian32(&bytes[bytes.size() - kTrailerSize + 16], 0);
    const uint32_t sum = VolumeChecksum(MemoryPackageBytes(bytes), kTrailerSize);
    PutLittleEndian32(&bytes[bytes.size() - kTrailerSize + 16], sum);
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class UnpackTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("pd_unpack_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        ResetExtractFailureBox();
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string WritePkg(const std::vector<uint8_t>& bytes, const std::string& name = "setup.exe") {
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    UnpackResult Unpack(const std::string& package, const std::string& agent = "") {
        UnpackRequest request;
        request.packagePath = package;
        request.targetFolder = (root_ / "target").string();
        request.agentName = agent;
        request.diskPrompt = "Insert disk <DISK_NUM>";
        request.forcePrompt = forcePrompt_;
        request.progress = [this](int32_t mode, int32_t count) {
            progress_.push_back(mode == kProgressReset ? -count - 1 : 1);
        };
        return UnpackPackage(request, files_, ui_);
    }

    fs::path Target(const std::string& name) const { return root_ / "target" / name; }
    int32_t Steps() const {
        return static_cast<int32_t>(std::count(progress_.begin(), progress_.end(), 1));
    }

    fs::path root_;
    StdUnpackFiles files_;
    RecordingUi ui_;
    std::vector<int32_t> progress_;
    bool forcePrompt_ = false;
};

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
    Unpack(WritePkg(bytes), "C:\\Program Files\\App\\AppAgent.exe");

    const std::vector<uint8_t> agent = ReadAll(Target("AppAgent.exe"));
    TGFileInfo info;
    info.Load(MemoryPackageBytes(agent));
    EXPECT_TRUE(info.ThisIsAutoUpdateProg());
    EXPECT_EQ(info.AgentName(), "AppAgent.exe");
    EXPECT_EQ(GetLittleEndian32(&agent[kEndPointerOffset + 4]), 0u);
    // The stub and its header strings, then the trailer: no files.
    EXPECT_EQ(agent.size(), info.Trailer().dataStart + kTrailerSize);
}

TEST_F(UnpackTest, ADamagedBlockEndsTheRunAndRemovesWhatItWrote) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(SampleContents(9), bytes, error));
    // Damage the compressed stream of the second block (big.bin's first part), so
    // that setup.exe has been written by then.
    TGFileInfo info;
    info.Load(MemoryPackageBytes(bytes));
    const size_t first = info.Trailer().dataStart;
    const size_t second = first + 4 + GetLittleEndian32(&bytes[first]);
    for (size_t i = 10; i < 30; ++i) bytes[second + 4 + i] ^= 0xA5;
    Reseal(bytes);

    const UnpackResult result = Unpack(WritePkg(bytes));
    EXPECT_EQ(result.error, UnpackError::DamagedBlock);
    EXPECT_NE(result.errorText.find("cannot be decompressed"), std::string::npos);
    EXPECT_EQ(result.startEntry, "");
    EXPECT_FALSE(fs::exists(Target("setup.exe")));
    EXPECT_FALSE(fs::exists(Target("data/big.bin")));
    EXPECT_NE(InspectPackage(MemoryPackageBytes(bytes)).error, "");
}

TEST_F(UnpackTest, ABlockLongerThanTheDataIsRefused) {
    PackageContents contents = SampleContents(0);
    contents.files = {{"a.txt", Pattern(100, 3), 0}};
    contents.startFile = "a.txt";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(contents, bytes, error));
    // The single stored block's length (negative) reaches 30 bytes into the trailer.
    TGFileInfo info;
    info.Load(MemoryPackageBytes(bytes));
    const size_t lengthAt = info.Trailer().dataStart;
    const int32_t stored = static_cast<int32_t>(GetLittleEndian32(&bytes[lengthAt]));
    ASSERT_EQ(lengthAt + 4 - stored, bytes.size() - kTrailerSize);
    PutLittleEndian32(&bytes[lengthAt], static_cast<uint32_t>(stored - 30));
    Reseal(bytes);

    const UnpackResult result = Unpack(WritePkg(bytes));
    EXPECT_EQ(result.error, UnpackError::TruncatedBlock);
    EXPECT_EQ(result.startEntry, "");
    EXPECT_FALSE(fs::exists(Target("a.txt")));
}

TEST_F(UnpackTest, ATruncatedPackageUnpacksNothing) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePackage(SampleContents(9), bytes, error));
    bytes.resize(bytes.size() / 2);
    const UnpackResult result = Unpack(WritePkg(bytes));
    EXPECT_EQ(result.startEntry, "");
    EXPECT_FALSE(fs::exists(Target("setup.exe")));
}

TEST_F(UnpackTest, AnUnsafeNameIsNeverWritten) {
    for (const char* unsafe : {"..\\escaped.txt", "C:\\escaped.txt", "\\escaped.txt"}) {
        SCOPED_TRACE(unsafe);
        PackageContents contents = SampleContents(0);
        const std::string placeholder(std::string(unsafe).size(), 'z');
        contents.files = {{"ok.txt", Pattern(10, 4), 0}, {placeholder, Pattern(10, 5), 0}};
        contents.startFile = "ok.txt";
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(WritePackage(contents, bytes, error));
        // Stored blocks keep the name readable: swap in the unsafe one.
        const auto at =
            std::search(bytes.begin(), bytes.end(), placeholder.begin(), placeholder.end());
        ASSERT_NE(at, bytes.end());
        std::copy(unsafe, unsafe + placeholder.size(), at);
        Reseal(bytes);

        const UnpackResult result = Unpack(WritePkg(bytes));
        EXPECT_EQ(result.error, UnpackError::UnsafeName);
        EXPECT_EQ(result.startEntry, "");
        EXPECT_FALSE(fs::exists(root_ / "escaped.txt"));
        EXPECT_FALSE(fs::exists(Target("ok.txt")));
    }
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
        SCOPED_TRACE(testing::Message() << c.force << c.volumePresent << c.answerOk);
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

TEST(PackageWriter, RefusesNamesItCannotStoreAndAMissingStartFile) {
    PackageContents contents = SampleContents(9);
    std::vector<uint8_t> bytes;
    std::string error;
    contents.startFile = "nothere.exe";
    EXPECT_FALSE(WritePackage(contents, bytes, error));
    contents = SampleContents(9);
    contents.files.push_back({"..\\x", {}, 0});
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
    EXPECT_NE(DescribeReport(report).find("Token: T0K3N"), std::string::npos);
}

}  // namespace
}  // namespace pd
