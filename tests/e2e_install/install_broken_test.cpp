// Setups that must refuse to install: broken and hostile packages end with
// the "Bad CRC!" message, a package that marks nothing to start says so; no
// file is written outside
// the temporary folder, nothing is started, the temporary folder is gone
// afterwards, and the stub's exit code says why, shown or quiet (/hide, where
// no box appears). Every run is started at once and watched together: they
// spend most of their time in the stub's fixed pauses.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "install_e2e_support_win.h"
#include "packlauncher/package/package_trailer.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run.h"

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
    int64_t exitCode = kExitBadPackage;
    std::string_view message = kBadCrcDefault.substr(0, 8);  // "Bad CRC!"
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

// A whole package whose files carry no start mark.
std::string NoStartFile(const std::string&) {
    return CraftedPackage({Stored(StoredRecord("readme.txt", "nothing to run"))});
}

const std::vector<BrokenPackage>& Cases() {
    static const std::vector<BrokenPackage> cases = {
        {"Truncated", Truncated},
        {"BadMagic", BadMagic},
        {"CorruptZlib", CorruptZlib},
        {"Traversal", Traversal},
        {"DriveName", DriveName},
        {"StreamName", StreamName},
        {"StartOutside", StartOutside},
        {"DeepName", DeepName},
        {"HugeLength", HugeLength},
        {"MostNegativeLength", MostNegativeLength},
        {"NoStartFile", NoStartFile, kExitEngineNotStarted, kNoStartFileText.substr(0, 30)},
    };
    return cases;
}

// What one run did: its exit code, the first box it showed (answered with
// OK), and whether it showed anything at all.
struct RunRecord {
    std::string setup;
    std::string target;
    std::string engineLog;
    std::unique_ptr<RunningProcess> process;
    int64_t exitCode = -1;
    StubBox box;
    bool showedAnything = false;
};

class BrokenInstall : public ::testing::TestWithParam<BrokenPackage> {
protected:
    // Builds the good package once, writes every case's setup (shown and
    // quiet) and runs them all at once, answering each box with OK.
    static void SetUpTestSuite() {
        MakeSampleProgram(Work().File("app"));
        std::string log;
        ASSERT_TRUE(RunPackbuilder(
            SamplePackageArguments(Work().File("Good.exe"), Work().File("app")), &log))
            << log;
        const std::string good = ReadWholeFile(Work().File("Good.exe"));
        for (const BrokenPackage& broken : Cases()) {
            for (const bool quiet : {false, true}) {
                const std::string name = std::string(broken.name) + (quiet ? "_quiet" : "");
                RunRecord& run = Runs()[name];
                run.setup = Work().File(name + ".exe");
                run.target = Work().File(name + "_target");
                run.engineLog = Work().File(name + "_engine.log");
                ASSERT_TRUE(WriteFileBytes(run.setup, broken.make(good))) << run.setup;
            }
        }
        TempBefore() = SetupTempFolders();
        for (auto& [name, run] : Runs()) {
            const bool quiet = name.find("_quiet") != std::string::npos;
            SetEnvironmentVariableA("SETUPENGINE_LOG", run.engineLog.c_str());
            run.process = std::make_unique<RunningProcess>(
                run.setup,
                std::string(quiet ? "/hide " : "") + "/TargetDir=\"" + run.target + "\"");
        }
        SetEnvironmentVariableA("SETUPENGINE_LOG", nullptr);
        WatchUntilAllEnded();
    }
    static void TearDownTestSuite() { Runs().clear(); }

    static void WatchUntilAllEnded() {
        WaitFor(
            [] {
                bool running = false;
                for (auto& [name, run] : Runs()) {
                    if (!run.process->Running()) continue;
                    running = true;
                    const StubBox box = StubBoxOf(run.process->Id());
                    run.showedAnything = run.showedAnything || box.window != nullptr ||
                                         HasVisibleWindow(run.process->Id());
                    if (box.window == nullptr) continue;
                    if (run.box.window == nullptr) run.box = box;
                    PressBoxButton(box, "OK");
                }
                return !running;
            },
            120000);
        for (auto& [name, run] : Runs()) run.exitCode = run.process->Wait(0);
    }

    static ScratchFolder& Work() {
        static ScratchFolder work("install_broken");
        return work;
    }
    // The setup folders of the user's temporary folder before the runs: the
    // runs leave none of theirs.
    static std::vector<std::string>& TempBefore() {
        static std::vector<std::string> folders;
        return folders;
    }
    static std::map<std::string, RunRecord>& Runs() {
        static std::map<std::string, RunRecord> runs;
        return runs;
    }
    static void ExpectNothingLeft(const RunRecord& run);
};

TEST_P(BrokenInstall, EndsWithItsMessageAndACleanTemporaryFolder) {
    const RunRecord& run = Runs()[GetParam().name];
    ASSERT_NE(run.box.window, nullptr);
    EXPECT_EQ(run.box.caption, "Error");
    EXPECT_NE(run.box.text.find(GetParam().message), std::string::npos) << run.box.text;
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    ExpectNothingLeft(run);
}

TEST_P(BrokenInstall, QuietRunShowsNothingAndEndsWithItsExitCode) {
    const RunRecord& run = Runs()[std::string(GetParam().name) + "_quiet"];
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_FALSE(run.showedAnything) << run.box.caption << ": " << run.box.text;
    ExpectNothingLeft(run);
}

void BrokenInstall::ExpectNothingLeft(const RunRecord& run) {
    EXPECT_FALSE(FileExists(Work().File("evil.txt")));
    EXPECT_FALSE(FileExists(UserTempFolder() + "\\evil.txt"));
    EXPECT_FALSE(FileExists(run.target));
    EXPECT_FALSE(FileExists(run.engineLog));
    EXPECT_EQ(SetupTempFolders(), TempBefore());
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenInstall, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BrokenPackage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pd::e2e
