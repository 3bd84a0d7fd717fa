// A setup downloaded into a folder that holds DLLs named like system libraries
// (a browser's downloads folder) must load none of them: under Windows' load
// order (forced here for those names through the test's environment) a
// library that the stub imported, or loaded by a bare name, would be taken
// from the setup's own folder first.
#include <gtest/gtest.h>
#include <windows.h>

#include "install_e2e_support_win.h"

namespace pd::e2e {
namespace {

// uxtheme.dll is loaded by the common controls by its bare name: a program
// that imports them loads a planted theme library before any of its code runs.
// version.dll and zlib1.dll are not among them: Wine's own user32.dll imports
// both (Windows' imports neither), so under a forced order every windowed
// program here loads planted copies of them before any of its code runs, and
// Wine's user32 then calls into them. The stub itself neither imports nor
// loads either (zlib is linked in, the version is read from the stub's own
// resource); the build's import check guards that.
constexpr const char* kPlantedNames[] = {"wininet.dll", "riched32.dll", "psapi.dll", "bcrypt.dll",
                                         "uxtheme.dll"};

class PlantedInstall : public ::testing::Test {
protected:
    void SetUp() override {
        MakeSampleProgram(work_.File("app"));
        CreateDirectoryA(downloads_.c_str(), nullptr);
        std::string log;
        ASSERT_TRUE(RunPackbuilder(SamplePackageArguments(setup_, work_.File("app")), &log)) << log;
        for (const char* name : kPlantedNames) {
            ASSERT_TRUE(CopyFileA(PD_PLANTED_DLL, (downloads_ + "\\" + name).c_str(), FALSE))
                << name;
        }
    }

    bool Loaded(const std::string& name) const {
        return FileExists(downloads_ + "\\" + name + ".loaded");
    }

    ScratchFolder work_{"install_planted"};
    std::string downloads_ = work_.File("Downloads");
    std::string setup_ = work_.File("Downloads\\MySetup.exe");
    std::string target_ = work_.File("installed");
};

// The scenario runs with Windows' load order for the planted names (set by
// the test's environment). A careless program beside the DLLs loads them.
TEST_F(PlantedInstall, NoDllBesideTheSetupIsLoadedAndTheInstallCompletes) {
    const std::string probe = downloads_ + "\\probe.exe";
    ASSERT_TRUE(CopyFileA(PD_PLANTED_PROBE_EXE, probe.c_str(), FALSE));
    RunAndWait(probe, "");
    for (const char* name : {"bcrypt.dll", "uxtheme.dll"}) {
        ASSERT_TRUE(Loaded(name)) << "Windows' load order is not in force for " << name;
        DeleteFileA((downloads_ + "\\" + name + ".loaded").c_str());
    }
    DeleteFileA(probe.c_str());

    RunningProcess setup(setup_, "/hide /TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(setup.Started());
    EXPECT_EQ(setup.Wait(), 0);
    EXPECT_TRUE(ReadWholeFile(target_ + "\\viewer.exe") ==
                ReadWholeFile(work_.File("app\\viewer.exe")));
    for (const char* name : kPlantedNames) EXPECT_FALSE(Loaded(name)) << name << " was loaded";
}

}  // namespace
}  // namespace pd::e2e
