// Finding, closing, quitting, terminating and waiting for a running program.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>

#include "packlauncher/process/process_listing_win.h"
#include "packlauncher/process/process_viewer_win.h"
#include "packlauncher/process/process_win.h"
#include "packlauncher/process/wait_win.h"
#include "tests/win/packlauncher/process/child_process_win.h"

namespace pd {
namespace {

using test::ChildPath;
using test::ChildProcess;

// Window classes the child registers. The dialog is created last.
const char kMainClass[] = "PdStubProcessChildMain";
const char kDialogClass[] = "PdStubProcessChildDialog";

// Uses the length GetClassNameA reports, so failure gives an empty string.
std::string ClassOf(HWND window) {
    char name[256] = {};
    const int length = GetClassNameA(window, name, sizeof(name));
    return std::string(name, length > 0 ? length : 0);
}

// The child's windows appear shortly after its start: wait (bounded) for its
// dialog, the last one it creates. (The system may add windows of its own to
// the process, so counting them would not do.)
bool WaitForWindows(uint32_t processId) {
    // Polls for up to 200 × 50 ms = 10 s.
    for (int i = 0; i < 200; ++i) {
        TProcessData data;
        data.processId = processId;
        FillProcessData(data);
        for (const TProcessWindow& row : data.windows) {
            if (row.windowClass == kDialogClass) return true;
        }
        Wait(50);
    }
    return false;
}

// Every lookup and check method is run in turn, so all of them are held to the same results.
const ProcessLookup kLookups[] = {ProcessLookup::Tasklist, ProcessLookup::ProcessStatusPaths};
const RunningCheck kChecks[] = {RunningCheck::WindowRecords, RunningCheck::ProcessStatusBaseNames,
                                RunningCheck::ToolHelp};

class ProcessLookupTest : public ::testing::Test {
protected:
    // child_ is started with "window" before SetUp and ended by its destructor after the test. So
    // each test begins with a child whose dialog already exists.
    void SetUp() override {
        ASSERT_TRUE(child_.started());
        ASSERT_TRUE(WaitForWindows(child_.id()));
    }
    const std::string path_ = ChildPath();
    ChildProcess child_{ChildPath(), "window"};
};

// Each method must give the child's id. ProcessStatusPaths must also find it by an upper-cased
// path, since paths compare ignoring case.
TEST_F(ProcessLookupTest, EveryMethodFindsTheRunningProgram) {
    for (ProcessLookup lookup : kLookups) {
        EXPECT_EQ(ProcessIdOfFileBy(lookup, path_), child_.id()) << static_cast<int>(lookup);
    }
    for (RunningCheck check : kChecks) {
        EXPECT_EQ(RunningProcessIdBy(check, path_), child_.id()) << static_cast<int>(check);
    }
    // Paths compare ignoring case.
    std::string upper = path_;
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ProcessIdOfFileBy(ProcessLookup::ProcessStatusPaths, upper), child_.id());
    EXPECT_EQ(ProcessIdOfFile(path_), child_.id());
    EXPECT_TRUE(IsFileRunning(path_));
}

TEST_F(ProcessLookupTest, ToolHelpListsTheProgramByItsExecutableEntry) {
    bool listed = false;
    for (const ProcessEntry& entry : ListToolHelp()) {
        if (entry.processId == child_.id()) {
            // Only the entry with the child's id counts, and its name must end in the program's
            // file name, ignoring case.
            listed = SameTextIgnoringCase(FileNameOfPath(entry.name), "stub_process_child.exe");
        }
    }
    EXPECT_TRUE(listed);
}

// For a program that is not running: ids are 0, the window is null, and posting and terminating
// fail. WaitWhileRunning with a zero wait returns true at once, because nothing runs.
TEST_F(ProcessLookupTest, FileThatIsNotRunningIsNotFound) {
    const std::string absent = test::TestFolder() + "no_such_program.exe";
    for (ProcessLookup lookup : kLookups) {
        EXPECT_EQ(ProcessIdOfFileBy(lookup, absent), 0u) << static_cast<int>(lookup);
    }
    for (RunningCheck check : kChecks) {
        EXPECT_EQ(RunningProcessIdBy(check, absent), 0u) << static_cast<int>(check);
    }
    EXPECT_FALSE(IsFileRunning(absent));
    EXPECT_EQ(MainWindowOfFile(absent), nullptr);
    EXPECT_FALSE(PostProcessMessage(absent, WM_NULL, 0, 0));
    EXPECT_FALSE(TerminateFileProcess(absent));
    EXPECT_TRUE(WaitWhileRunning(absent, 0));
}

// The main window is the hidden window of the main class. Every row must belong to the child. The
// dialog row must be visible, titled "Child dialog" and owned, at its root, by that main window.
TEST_F(ProcessLookupTest, HiddenMainWindowOwningAVisibleDialogIsTheMainWindow) {
    HWND main = MainWindowOfFile(path_);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ClassOf(main), kMainClass);
    EXPECT_FALSE(IsWindowVisible(main));

    TProcessData data;
    data.processId = child_.id();
    ASSERT_TRUE(FillProcessData(data));
    bool dialogRecorded = false;
    for (const TProcessWindow& row : data.windows) {
        EXPECT_EQ(row.processId, child_.id());
        EXPECT_TRUE(SameTextIgnoringCase(FileNameOfPath(row.executable), "stub_process_child.exe"));
        if (row.windowClass == kDialogClass) {
            dialogRecorded = row.visible && row.title == "Child dialog" &&
                             RootOwnerOf(reinterpret_cast<HWND>(row.handle)) == main;
        }
    }
    EXPECT_TRUE(dialogRecorded);
}

TEST_F(ProcessLookupTest, CloseProcessWindowPostsWmCloseAndWaitsForTheEnd) {
    // Waits up to 10 s and returns true once the child has ended.
    EXPECT_TRUE(CloseProcessWindow(path_, 10000));
    EXPECT_FALSE(IsFileRunning(path_));
    EXPECT_EQ(child_.ExitCode(), 3u);  // 3: WM_CLOSE came with 15 and 255
}

TEST_F(ProcessLookupTest, QuitProcessWindowPostsWmQuit) {
    EXPECT_TRUE(QuitProcessWindow(path_));
    EXPECT_EQ(child_.ExitCode(), 15u);  // the WM_QUIT's wParam, its lParam was 255
}

TEST_F(ProcessLookupTest, TerminateFileProcessEndsWithExitCode0) {
    // With the child alive, a 300 ms wait returns false. After termination, the child's exit code
    // is 0 and the wait returns true.
    EXPECT_FALSE(WaitWhileRunning(path_, 300));  // still running when the time is up
    EXPECT_TRUE(TerminateFileProcess(path_));
    EXPECT_EQ(child_.ExitCode(), 0u);
    EXPECT_TRUE(WaitWhileRunning(path_, 5000));
}

TEST_F(ProcessLookupTest, WaitWhileWindowClassReturnsOnceTheWindowsAreGone) {
    ASSERT_NE(FindWindowA(kDialogClass, nullptr), nullptr);
    // The same WM_CLOSE with 15 and 255 that gives exit code 3. WaitWhileWindowClass returns once
    // no main-class window is left.
    ASSERT_TRUE(PostProcessMessage(path_, WM_CLOSE, 15, 255));
    WaitWhileWindowClass(kMainClass);
    EXPECT_EQ(FindWindowA(kMainClass, nullptr), nullptr);
    EXPECT_EQ(child_.ExitCode(), 3u);
}

// A copy of the program in another folder: found by file name alone where the
// method compares names, not found where it compares full paths.
TEST(ProcessLookupElsewhereTest, SameFileNameInAnotherFolder) {
    // The fixture's child does not run here, so the only child is the copy in a temporary folder.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + "pd_stub_process_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string copy = folder + "\\stub_process_child.exe";
    ASSERT_TRUE(CopyFileA(ChildPath().c_str(), copy.c_str(), FALSE));
    {
        ChildProcess other(copy, "window");
        ASSERT_TRUE(other.started());
        ASSERT_TRUE(WaitForWindows(other.id()));
        const std::string original = ChildPath();

        // Tasklist, WindowRecords and ProcessStatusBaseNames compare file names, so the original
        // path finds the copy. ProcessStatusPaths compares full paths and finds it only by the
        // copy's own path.
        EXPECT_EQ(ProcessIdOfFileBy(ProcessLookup::Tasklist, original), other.id());
        EXPECT_EQ(RunningProcessIdBy(RunningCheck::WindowRecords, original), other.id());
        EXPECT_EQ(RunningProcessIdBy(RunningCheck::ProcessStatusBaseNames, original), other.id());
        EXPECT_EQ(ProcessIdOfFileBy(ProcessLookup::ProcessStatusPaths, original), 0u);
        EXPECT_EQ(ProcessIdOfFileBy(ProcessLookup::ProcessStatusPaths, copy), other.id());
        EXPECT_EQ(MainWindowOfProcess(other.id()), FindWindowA(kMainClass, nullptr));
    }
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST(ProcessWithoutWindowTest, CannotReceiveAPostedMessage) {
    // With "idle", the child runs without any window.
    ChildProcess idle(ChildPath(), "idle");
    ASSERT_TRUE(idle.started());
    const std::string path = ChildPath();
    // The process-status listing sees it (once its modules are loaded)...
    uint32_t found = 0;
    // Polls for up to 100 × 50 ms = 5 s.
    for (int i = 0; i < 100 && found == 0; ++i) {
        found = ProcessIdOfFileBy(ProcessLookup::ProcessStatusPaths, path);
        if (found == 0) Wait(50);
    }
    EXPECT_EQ(found, idle.id());
    // ...but it owns no top-level window.
    EXPECT_EQ(MainWindowOfProcess(idle.id()), nullptr);
    EXPECT_EQ(RunningProcessIdBy(RunningCheck::WindowRecords, path), 0u);
    // ProcessIdOfFile still finds the process, but without a window the posted message is refused.
    EXPECT_EQ(ProcessIdOfFile(path), idle.id());
    EXPECT_FALSE(PostProcessMessage(path, WM_NULL, 0, 0));
}

}  // namespace
}  // namespace pd
