// A package built by packbuilder from a sample program folder installs with
// the stub and the sample engine: files, settings file and update agent in
// the target folder, exit code 0, no temporary folder left.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "install_e2e_support_win.h"

namespace pd::e2e {
namespace {

class DiskInstall : public ::testing::Test {
protected:
    // One package for every test: none of them changes it.
    static void SetUpTestSuite() {
        MakeSampleProgram(Package().File("app"));
        std::string log;
        ASSERT_TRUE(
            RunPackbuilder(SamplePackageArguments(SetupFile(), Package().File("app")), &log))
            << log;
    }
    static ScratchFolder& Package() {
        static ScratchFolder package("install_disk_package");
        return package;
    }
    static std::string SetupFile() { return Package().File("MySetup.exe"); }

    void SetUp() override {
        ASSERT_TRUE(FileExists(setup_));
        tempBefore_ = SetupTempFolders();
        SetEnvironmentVariableA("SETUPENGINE_LOG", engineLog_.c_str());
    }
    void TearDown() override { SetEnvironmentVariableA("SETUPENGINE_LOG", nullptr); }

    void ExpectInstalled() {
        for (const char* name : {"viewer.exe", "docs\\readme.txt", "data\\table.bin"}) {
            EXPECT_EQ(ReadWholeFile(target_ + "\\" + name),
                      ReadWholeFile(Package().File("app\\") + name))
                << name;
        }
        const std::string original = target_ + "\\sample.original";
        EXPECT_EQ(IniValue(original, "OriginalSetup", "ProgramName"), "Sample Viewer");
        EXPECT_EQ(IniValue(original, "Directories", "TargetDir"), target_);
        // The update agent is the stub marked as agent (trailer byte 69).
        const std::string agent = ReadWholeFile(target_ + "\\SampleUpdate.exe");
        ASSERT_GT(agent.size(), 74u);
        EXPECT_EQ(agent.substr(0, 2), "MZ");
        EXPECT_EQ(agent[agent.size() - 5], 1);
    }

    ScratchFolder work_{"install_disk"};
    std::string setup_ = SetupFile();
    std::string target_ = work_.File("installed");
    std::string engineLog_ = work_.File("engine.log");
    std::vector<std::string> tempBefore_;  // a run leaves no folder of its own
};

TEST_F(DiskInstall, InstallsTheProgramWithItsSettingsFileAndAgent) {
    RunningProcess setup(setup_, "/TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(setup.Started());
    // The stub's window is shown while it works in the foreground.
    EXPECT_TRUE(WaitFor([&] { return HasVisibleWindow(setup.Id()); }, 20000));
    EXPECT_EQ(setup.Wait(), 0);
    ExpectInstalled();

    // The engine got the stub's contract on its command line.
    const std::string log = ReadWholeFile(engineLog_);
    EXPECT_NE(log.find("/TH_ID=_"), std::string::npos) << log;
    EXPECT_NE(log.find("/OriginExe=\"" + setup_ + "\""), std::string::npos) << log;
    EXPECT_EQ(SetupTempFolders(), tempBefore_);
}

// A folder prepared under the name an earlier stub would have used (or any
// other "SETUP_" name) is neither used nor touched: the run makes a folder of
// its own under a name nobody could know and removes it at the end.
TEST_F(DiskInstall, HiddenRunShowsNothingAndNeverUsesAPreparedTemporaryFolder) {
    const std::string prepared = UserTempFolder() + "\\SETUP_4711";
    ASSERT_TRUE(WriteFileBytes(prepared + "\\stale.txt", "prepared by someone else"));
    tempBefore_ = SetupTempFolders();

    RunningProcess setup(setup_, "/hide /TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(setup.Started());
    EXPECT_FALSE(ShowedAnythingUntilTheEnd(setup));
    EXPECT_EQ(setup.Wait(), 0);
    ExpectInstalled();
    EXPECT_EQ(SetupTempFolders(), tempBefore_);
    EXPECT_EQ(ReadWholeFile(prepared + "\\stale.txt"), "prepared by someone else");
    EXPECT_EQ(FilesBelow(prepared), std::vector<std::string>{"stale.txt"});
    // The engine ran from a folder of 16 random hexadecimal digits.
    const std::string log = ReadWholeFile(engineLog_);
    const size_t at = log.find("\\SETUP_");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find_first_not_of("0123456789abcdef", at + 7), at + 7 + 16) << log;
    DeleteFileA((prepared + "\\stale.txt").c_str());
    RemoveDirectoryA(prepared.c_str());
}

// Another process of the same user that finds the unpacked engine (during
// the pause before it starts, or while it runs) can neither overwrite,
// rename nor delete it, nor rename its folder or put a file over it; the
// engine that runs and installs is the packaged one.
TEST_F(DiskInstall, TheUnpackedEngineCannotBeReplacedBeforeOrWhileItRuns) {
    RunningProcess setup(setup_, "/hide /TargetDir=\"" + target_ + "\"");
    ASSERT_TRUE(setup.Started());
    std::string folder;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const std::string& made : SetupTempFolders()) {
                if (FileExists(made + "\\setupengine.exe") &&
                    std::find(tempBefore_.begin(), tempBefore_.end(), made) == tempBefore_.end()) {
                    folder = made;
                    return true;
                }
            }
            return false;
        },
        20000));
    const std::string engine = folder + "\\setupengine.exe";
    const std::string other = work_.File("other.exe");
    ASSERT_TRUE(WriteFileBytes(other, "MZ not the packaged engine"));
    HANDLE writer = CreateFileA(engine.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    const bool opened = writer != INVALID_HANDLE_VALUE;
    if (opened) CloseHandle(writer);
    EXPECT_FALSE(opened) << "opened for writing";
    EXPECT_FALSE(MoveFileExA(engine.c_str(), (engine + ".old").c_str(), 0)) << "renamed";
    EXPECT_FALSE(DeleteFileA(engine.c_str())) << "deleted";
    EXPECT_FALSE(CopyFileA(other.c_str(), engine.c_str(), FALSE)) << "copied over";
    EXPECT_FALSE(MoveFileExA(other.c_str(), engine.c_str(), MOVEFILE_REPLACE_EXISTING))
        << "moved over";
    EXPECT_FALSE(MoveFileExA(folder.c_str(), (folder + "_moved").c_str(), 0)) << "folder renamed";
    EXPECT_EQ(setup.Wait(), 0);
    ExpectInstalled();
    EXPECT_NE(ReadWholeFile(engineLog_).find("setupengine.exe"), std::string::npos);
    EXPECT_EQ(SetupTempFolders(), tempBefore_);
}

bool UnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(folder + "\\" + name);
            } else {
                DeleteFileA((folder + "\\" + name).c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// The DACL of `folder` in SDDL ("" when it cannot be read).
std::string DaclOf(const std::string& folder) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return "";
    }
    char* text = nullptr;
    std::string sddl;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        sddl = text;
        LocalFree(text);
    }
    LocalFree(descriptor);
    return sddl;
}

// A per-machine install folder (outside the user's profile, where every
// signed-in user could write) gets the rights of Program Files from its
// creation: SYSTEM and Administrators full control, Users read and execute,
// nothing inherited. One inside the profile keeps what it inherits.
TEST_F(DiskInstall, APerMachineInstallFolderHasTheRightsOfProgramFiles) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string machine = std::string(windows, 3) + "pd_machine_install_" +
                                std::to_string(GetCurrentProcessId()) + "\\Viewer";
    EXPECT_EQ(RunAndWait(setup_, "/hide /TargetDir=\"" + machine + "\""), 0);
    const std::string top = machine.substr(0, machine.rfind('\\'));
    for (const std::string& folder : {top, machine, machine + "\\docs"}) {
        SCOPED_TRACE(folder);
        const std::string dacl = DaclOf(folder);
        if (UnderWine()) {
            // Wine keeps no descriptor: it reports one made from the Unix
            // permissions that it set from ours, where only "everyone
            // else" shows (an inherited folder has read access for them),
            // and folders made inside inherit nothing.
            if (folder == top) EXPECT_EQ(dacl.find(";;;WD)"), std::string::npos) << dacl;
            continue;
        }
        EXPECT_EQ(dacl.rfind("D:P", 0) == 0, folder == top) << dacl;
        EXPECT_NE(dacl.find(";FA;;;SY)"), std::string::npos) << dacl;
        EXPECT_NE(dacl.find(";FA;;;BA)"), std::string::npos) << dacl;
        EXPECT_NE(dacl.find(";0x1200a9;;;BU)"), std::string::npos) << dacl;
        // Nobody else: no Authenticated Users, Everyone or the installing user.
        size_t aces = 0;
        for (size_t at = dacl.find('('); at != std::string::npos; at = dacl.find('(', at + 1)) {
            ++aces;
        }
        EXPECT_EQ(aces, 3u) << dacl;
    }
    EXPECT_TRUE(FileExists(machine + "\\sample.original"));
    RemoveTree(top);

    EXPECT_EQ(RunAndWait(setup_, "/hide /TargetDir=\"" + target_ + "\""), 0);
    const std::string inherited = DaclOf(target_);
    EXPECT_NE(inherited.rfind("D:P", 0), 0u) << inherited;
    if (UnderWine()) EXPECT_NE(inherited.find(";;;WD)"), std::string::npos) << inherited;
}

TEST_F(DiskInstall, TheEnginesExitCodeBecomesTheStubsAndAFailedInstallIsNotConfirmed) {
    EXPECT_EQ(RunAndWait(setup_, "/hide /EngineFail /TargetDir=\"" + target_ + "\""), 3);
    EXPECT_FALSE(FileExists(target_ + "\\sample.original"));
    EXPECT_EQ(SetupTempFolders(), tempBefore_);
}

// The longest path a setup file may have (259 characters) is longer than a
// window class name may be: the stub's class is fitted to it, and it installs.
TEST_F(DiskInstall, ASetupWithTheLongestPathInstalls) {
    const std::string name = "MySetup.exe";
    const std::string folder =
        work_.Path() + "\\" + std::string(259 - work_.Path().size() - 2 - name.size(), 'p');
    const std::string setup = folder + "\\" + name;
    ASSERT_EQ(setup.size(), 259u);
    ASSERT_TRUE(WriteFileBytes(setup, ReadWholeFile(setup_)));
    EXPECT_EQ(RunAndWait(setup, "/hide /TargetDir=\"" + target_ + "\""), 0);
    ExpectInstalled();
    EXPECT_EQ(SetupTempFolders(), tempBefore_);
}

// A user's close (the window's close button) ends the run: nothing is
// installed or started, no message appears and the exit code is 0, whether
// the close comes as the window appears (during the pause before the
// unpacking, which then stops at its integrity check) or once the last file
// is being unpacked.
TEST_F(DiskInstall, AUsersCloseEndsTheRunQuietly) {
    // The last file, in the folder the run makes.
    const auto lastFileWritten = [this] {
        for (const std::string& folder : SetupTempFolders()) {
            if (FileExists(folder + "\\data\\table.bin")) return true;
        }
        return false;
    };
    const struct {
        const char* when;
        std::function<bool(const RunningProcess&)> moment;
    } cases[] = {
        {"as the window appears",
         [](const RunningProcess& run) { return HasVisibleWindow(run.Id()); }},
        {"at the last file", [&](const RunningProcess&) { return lastFileWritten(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        RunningProcess setup(setup_, "/TargetDir=\"" + target_ + "\"");
        ASSERT_TRUE(setup.Started());
        ASSERT_TRUE(WaitFor([&] { return c.moment(setup); }, 20000));
        PostMessageA(VisibleWindowOf(setup.Id()), WM_CLOSE, 0, 0);
        StubBox box;
        WaitFor(
            [&] {
                if (box.window == nullptr) box = StubBoxOf(setup.Id());
                return !setup.Running();
            },
            30000);
        EXPECT_EQ(box.window, nullptr) << box.caption << ": " << box.text;
        EXPECT_EQ(setup.Wait(), 0);
        EXPECT_FALSE(FileExists(engineLog_));
        EXPECT_FALSE(FileExists(target_));
        EXPECT_EQ(SetupTempFolders(), tempBefore_);
    }
}

}  // namespace
}  // namespace pd::e2e
