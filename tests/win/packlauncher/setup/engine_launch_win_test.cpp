// The engine launch with a stand-in engine: a package built with the package
// builder's code, unpacked and started by RunSetupEngine. The stand-in records
// its command line and show state, exits with a chosen code, deletes or keeps
// the token atom and may leave its window behind for a while.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "packlauncher/package/package_format.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_engine_win.h"
#include "packlauncher/setup/setup_run_win.h"
#include "packlauncher/setup/setup_context_win.h"
#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/trace/zy_debug_driver.h"
#include "setup_run_win_test_support.h"
#include "tests/unit/packlauncher/package/package_test_bytes.h"
#include "tools/packbuilder/package_writer.h"

namespace pd {
namespace {

using testing::ScratchFolder;

constexpr char kStubPath[] = "C:\\Downloads\\My Setup.exe";

using testing::StubImage;

// Captures the trace output while alive.
class TraceCapture : public TraceSink {
public:
    TraceCapture() : old_(SetTraceSink(this)) {}
    ~TraceCapture() override { SetTraceSink(old_); }
    void Write(std::string_view text) override { text_ += text; }
    void Flush() override {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    TraceSink* old_;
};

class EngineLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        run_.exePath = kStubPath;
        run_.quiet = true;  // boxes are traced, never shown
        run_.exitCode = -1;
        run_.abortRequested = false;
    }

    // A package with the stand-in engine as its start file.
    std::string BuildPackage(const std::string& startParameters) {
        PackageContents contents;
        contents.stub = StubImage();
        contents.files.resize(2);
        contents.files[0].name = "bin\\engine.exe";
        contents.files[0].content = testing::ReadBytes(PD_FAKE_ENGINE_EXE);
        contents.files[1].name = "readme.txt";
        contents.files[1].content = std::vector<uint8_t>(100, 'r');
        contents.startFile = "bin\\engine.exe";
        contents.startParameters = startParameters;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(WritePackage(contents, bytes, error)) << error;
        const std::string path = work_ / "package.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    SetupContext run_;
    ScratchFolder work_{"work"};
    ScratchFolder temp_{"temp"};
    const std::string record_ = work_ / "record.txt";
};

TEST_F(EngineLaunch, CommandLineExitCodeAndConfirmation) {
    const std::string package = BuildPackage("/Exit=7");
    const std::string tail = "/SpanCdLvl=2 /Record=" + record_;
    const bool confirmed = RunSetupEngine(run_, temp_.path(), package, "", false, tail);

    EXPECT_TRUE(confirmed);
    EXPECT_EQ(7, run_.exitCode);
    EXPECT_TRUE(testing::Exists(temp_ / "readme.txt"));
    const std::string expected = temp_ / "bin\\engine.exe" + " /Record=" + record_ +
                                 " /Exit=7 /TH_ID=_" + std::to_string(GetCurrentThreadId()) +
                                 " /OriginExe=\"" + kStubPath + "\"";
    // Started in the background: hidden.
    EXPECT_EQ(expected + "\nshow=0\n", testing::ReadText(record_));
}

TEST_F(EngineLaunch, AKeptAtomIsNoConfirmationAndIsRemoved) {
    const std::string package = BuildPackage("/KeepAtom /Exit=3");
    const bool confirmed = RunSetupEngine(run_, temp_.path(), package, "", false, "/Record=" + record_);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(3, run_.exitCode);
    EXPECT_EQ(0, GlobalFindAtomA(EngineTokenAtomName(GetCurrentThreadId()).c_str()));
}

TEST_F(EngineLaunch, WaitsForTheEnginesLastWindow) {
    const std::string package = BuildPackage("/LingerMs=1500");
    EXPECT_TRUE(RunSetupEngine(run_, temp_.path(), package, "", false, "/Record=" + record_));
    // The engine itself ended at once; its window stayed with a helper process.
    EXPECT_TRUE(testing::Exists(record_ + ".closed"));
}

// A close that arrives before the unpacking (in the pause while the window
// shows) cuts the integrity check short: that is the user's doing, not a
// damaged package. Nothing starts, no box, exit code 0.
TEST_F(EngineLaunch, ACloseBeforeTheUnpackingEndsTheRunQuietly) {
    const std::string package = BuildPackage("");
    run_.abortRequested = true;
    TraceCapture trace;
    EXPECT_FALSE(RunSetupEngine(run_, temp_.path(), package, "", false, "/Record=" + record_));
    EXPECT_FALSE(testing::Exists(record_));
    EXPECT_EQ(std::string::npos, trace.Text().find("MsgBox suppressed")) << trace.Text();
    EXPECT_EQ(kExitSetupOk, run_.exitCode);
}

// A setup whose window cannot be made ends before anything is unpacked, with
// its own exit code and a box (traced here: the run is quiet).
TEST_F(EngineLaunch, ASetupWithoutItsWindowSaysSo) {
    run_.updateAgent = false;
    TraceCapture trace;
    ReportNoSetupWindow(run_);
    EXPECT_EQ(kExitLaunchFailed, run_.exitCode);
    EXPECT_NE(std::string::npos, trace.Text().find("MsgBox suppressed (quiet run) - Error: " +
                                                   std::string(kNoWindowText)))
        << trace.Text();
}

TEST_F(EngineLaunch, AnEngineThatDoesNotStart) {
    const EngineRunResult run =
        RunEngineAndWait(run_, temp_ / "missing.exe", temp_ / "missing.exe /x", false, 4242);
    EXPECT_FALSE(run.started);
    EXPECT_EQ(0u, run.exitCode);
    EXPECT_FALSE(run.confirmed);
    EXPECT_EQ(0, GlobalFindAtomA("FsqpVmnxeaEvgyZmwzdNoZiczvqxi_4242"));
}

TEST_F(EngineLaunch, ADamagedPackageStartsNothingAndSaysBadCrc) {
    const std::string package = BuildPackage("");
    std::vector<uint8_t> bytes = testing::ReadBytes(package);
    // Spoil the middle of the engine's compressed block.
    const size_t middle = 512 + bytes.size() / 2;
    for (size_t i = middle; i < middle + 64; ++i) bytes[i] ^= 0x5A;
    std::ofstream(package, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    TraceCapture trace;
    EXPECT_FALSE(RunSetupEngine(run_, temp_.path(), package, "", false, "/Record=" + record_));
    EXPECT_FALSE(testing::Exists(record_));
    EXPECT_FALSE(testing::Exists(temp_ / "bin\\engine.exe"));
    EXPECT_NE(std::string::npos, trace.Text().find("Error: Bad CRC!")) << trace.Text();
    EXPECT_EQ(kExitBadPackage, run_.exitCode);
}

}  // namespace
}  // namespace pd
