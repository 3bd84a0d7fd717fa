// Broken and hostile packages: every one ends with the "Bad CRC!" message, no
// file is written outside the temporary folder, nothing is started and the
// temporary folder is gone afterwards; the stub's exit code says the package
// is bad, shown or quiet (/hide, where no box appears).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "install_e2e_support_win.h"
#include "packlauncher/package/package_trailer.h"
#include "packlauncher/setup/setup_exit_codes.h"

namespace pd::e2e {
namespace {

void AppendU32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// The stub followed by the two header strings, `blocks` (each a 32-bit
// length and its bytes, as given) and a trailer.
std::string CraftedPackage(const std::vector<std::pair<int32_t, std::string>>& blocks) {
    std::string bytes = ReadWholeFile(kPacklauncherExe);
    PackageTrailer trailer;
    trailer.format = 1;
    trailer.headerCount = 2;
    trailer.dataStart = static_cast<uint32_t>(bytes.size());
    trailer.filesCount = static_cast<uint32_t>(blocks.size());
    trailer.magic = kPackageMagic;
    trailer.checksum = kNoChecksum;
    trailer.trailerSize = kTrailerSize;
    for (const std::string header : {"|", "|||||"}) {
        AppendU32(bytes, static_cast<uint32_t>(header.size()));
        bytes += header;
    }
    for (const auto& [length, content] : blocks) {
        AppendU32(bytes, static_cast<uint32_t>(length));
        bytes += content;
    }
    const auto raw = EncodeTrailer(trailer);
    bytes.append(raw.begin(), raw.end());
    return bytes;
}

std::string StoredRecord(const std::string& name, const std::string& content) {
    return "|" + name + "|0|" + std::string(1, '\0') + content;
}

std::pair<int32_t, std::string> Stored(const std::string& record) {
    return {-static_cast<int32_t>(record.size()), record};
}

struct BrokenPackage {
    const char* name;
    std::function<std::string(const std::string& good)> make;
};

// Cut in the middle of the package data (the stub before it stays whole, so
// it still starts).
std::string Truncated(const std::string& good) {
    const size_t stubSize = ReadWholeFile(kPacklauncherExe).size();
    return good.substr(0, stubSize + (good.size() - stubSize) / 2);
}

std::string BadMagic(std::string good) {
    good[good.size() - kTrailerSize + 12] ^= 0x55;
    return good;
}

std::string CorruptZlib(const std::string&) {
    const std::string garbage = std::string("\x78\x9c", 2) + std::string(400, '\x5a');
    return CraftedPackage({{static_cast<int32_t>(garbage.size()), garbage}});
}

std::string Traversal(const std::string&) {
    return CraftedPackage({Stored(StoredRecord("ok.txt", "fine")),
                           Stored(StoredRecord("..\\..\\evil.txt", "outside"))});
}

std::string DriveName(const std::string&) {
    return CraftedPackage({Stored(StoredRecord("C:evil.txt", "outside"))});
}

std::string StreamName(const std::string&) {
    return CraftedPackage({Stored(StoredRecord("ok.txt:evil", "hidden stream"))});
}

// A safe name written, then a start mark naming a program elsewhere.
std::string StartOutside(const std::string&) {
    return CraftedPackage({Stored(StoredRecord(
        "ok.txt|0|x\\..\\..\\..\\..\\..\\..\\..\\windows\\system32\\cmd.exe*", "fine"))});
}

// A name of 20,000 parts, far beyond what Windows can use.
std::string DeepName(const std::string&) {
    std::string name;
    for (int32_t part = 0; part < 20000; ++part) name += "d\\";
    return CraftedPackage({Stored(StoredRecord(name + "deep.txt", "deep"))});
}

std::string HugeLength(const std::string&) { return CraftedPackage({{0x7FFFFFF0, "short"}}); }

std::string MostNegativeLength(const std::string&) {
    return CraftedPackage({{INT32_MIN, "short"}});
}

class BrokenInstall : public ::testing::TestWithParam<BrokenPackage> {
protected:
    static void SetUpTestSuite() {
        MakeSampleProgram(Work().File("app"));
        std::string log;
        ASSERT_TRUE(RunPackbuilder(
            SamplePackageArguments(Work().File("Good.exe"), Work().File("app")), &log))
            << log;
    }
    static ScratchFolder& Work() {
        static ScratchFolder work("install_broken");
        return work;
    }
    static void ExpectNothingLeft(const std::string& setup, const std::string& target);
};

TEST_P(BrokenInstall, EndsWithTheBadPackageMessageAndACleanTemporaryFolder) {
    const std::string setup = Work().File(std::string(GetParam().name) + ".exe");
    const std::string target = Work().File(std::string(GetParam().name) + "_target");
    ASSERT_TRUE(WriteFileBytes(setup, GetParam().make(ReadWholeFile(Work().File("Good.exe")))));
    SetEnvironmentVariableA("SETUPENGINE_LOG", Work().File("engine.log").c_str());

    RunningProcess run(setup, "/TargetDir=\"" + target + "\"");
    const StubBox box = WaitForStubBox(60000);
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.text.find("Bad CRC!"), std::string::npos) << box.text;
    PressBoxButton(box, "OK");
    EXPECT_EQ(run.Wait(), kExitBadPackage);
    ExpectNothingLeft(setup, target);
}

TEST_P(BrokenInstall, QuietRunEndsWithTheBadPackageExitCode) {
    const std::string setup = Work().File(std::string(GetParam().name) + "_quiet.exe");
    const std::string target = Work().File(std::string(GetParam().name) + "_quiet_target");
    ASSERT_TRUE(WriteFileBytes(setup, GetParam().make(ReadWholeFile(Work().File("Good.exe")))));
    SetEnvironmentVariableA("SETUPENGINE_LOG", Work().File("engine.log").c_str());

    RunningProcess run(setup, "/hide /TargetDir=\"" + target + "\"");
    EXPECT_EQ(run.Wait(), kExitBadPackage);
    EXPECT_EQ(WaitForStubBox(0).window, nullptr);
    ExpectNothingLeft(setup, target);
}

void BrokenInstall::ExpectNothingLeft(const std::string& setup, const std::string& target) {
    EXPECT_FALSE(FileExists(Work().File("evil.txt")));
    EXPECT_FALSE(FileExists(UserTempFolder() + "\\evil.txt"));
    EXPECT_FALSE(FileExists(target));
    EXPECT_FALSE(FileExists(Work().File("engine.log")));
    EXPECT_FALSE(FileExists(SetupTempFolderOf(setup)));
    SetEnvironmentVariableA("SETUPENGINE_LOG", nullptr);
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenInstall,
                         ::testing::Values(BrokenPackage{"Truncated", Truncated},
                                           BrokenPackage{"BadMagic", BadMagic},
                                           BrokenPackage{"CorruptZlib", CorruptZlib},
                                           BrokenPackage{"Traversal", Traversal},
                                           BrokenPackage{"DriveName", DriveName},
                                           BrokenPackage{"StreamName", StreamName},
                                           BrokenPackage{"StartOutside", StartOutside},
                                           BrokenPackage{"DeepName", DeepName},
                                           BrokenPackage{"HugeLength", HugeLength},
                                           BrokenPackage{"MostNegativeLength", MostNegativeLength}),
                         [](const ::testing::TestParamInfo<BrokenPackage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pd::e2e
