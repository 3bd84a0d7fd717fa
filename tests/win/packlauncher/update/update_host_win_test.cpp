/*
 * Tests the Win32 update host against the real file system, the local clock and running processes.
 * Each test builds a HostContext and constructs the host from its AgentContext. The file test
 * writes, reads, sizes and removes a file in a fresh temporary folder. The time test compares the
 * host's stub seconds and date text with GetLocalTime. The ExactProgram fixture starts two copies
 * of one sample program from separate folders, so each check shows that the host acts on a process
 * picked by its full file path.
 */
#include "packlauncher/update/update_host_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/settings/setup_settings.h"
#include "packlauncher/update/update_rules.h"

namespace pd {
namespace {

// A new folder at every call: a program that a previous test started from its
// folder may still hold it.
std::string TempFolder(const std::string& name) {
    // Counts the calls in this process. Together with the process id it makes every name unique,
    // within a run and across runs: the third call in process 4242 with name "a" gives
    // "pd_update_host_a_4242_3". GetTempPathA returns a path that already ends in a backslash, so
    // none is added.
    static int made = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "pd_update_host_" + name + "_" +
                               std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(++made);
    // The result is not checked: a folder that failed to appear shows up later as failing writes
    // in the test itself.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// The running stub's parts that the host is given (no window, no package).
struct HostContext {
    SetupContext run;
    StubState state;
    // Declared after run and state, so both are constructed before the AgentContext that refers to
    // them.
    AgentContext agent{run, state, "app.exe"};
};

// Counts plain files only, so the "." and ".." entries and any subfolders are skipped. A folder
// that does not exist, or a failed search, gives 0.
int32_t FilesIn(const std::string& folder) {
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    int32_t count = 0;
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

TEST(UpdateHostWin, ReplacesAFileWholeAndLeavesNoTemporaryFile) {
    HostContext context;
    Win32UpdateHost host(context.agent);
    const std::string folder = TempFolder("replace");
    const std::string path = folder + "\\app.info";
    ASSERT_TRUE(host.WriteFileReplacing(path, "[NewSetup]\r\nVersionNew=1\r\n"));
    // The second write goes over an existing file, which is the case the replacing write exists
    // for.
    ASSERT_TRUE(host.WriteFileReplacing(path, "[NewSetup]\r\nVersionNew=2\r\n"));
    std::string content;
    ASSERT_TRUE(host.ReadWholeFile(path, content));
    EXPECT_EQ(content, "[NewSetup]\r\nVersionNew=2\r\n");
    EXPECT_EQ(host.FileSize(path), static_cast<int64_t>(content.size()));
    // Exactly one file means the replace left no side file behind in the folder.
    EXPECT_EQ(FilesIn(folder), 1);
    // A folder that does not exist: nothing written, no error hidden.
    EXPECT_FALSE(host.WriteFileReplacing(folder + "\\missing\\app.info", "x"));
    host.RemoveFile(path);
    EXPECT_FALSE(host.FileExists(path));
    // -1 is how FileSize reports a file that is not there.
    EXPECT_EQ(host.FileSize(path), -1);
    RemoveDirectoryA(folder.c_str());
}

TEST(UpdateHostWin, StubSecondsAreTodaysLocalTime) {
    HostContext context;
    Win32UpdateHost host(context.agent);
    const int64_t now = host.NowStubSeconds();
    // The readable copy of the time names the same day as the date text.
    EXPECT_EQ(ReadableStubTime(now).substr(0, 11), host.NowText().substr(0, 11));
    SYSTEMTIME local = {};
    GetLocalTime(&local);
    EXPECT_EQ(host.ReadTestModeValues().today,
              TestModeDateText(local.wYear, local.wMonth, local.wDay));
}

// Two copies of one program in two folders: only the named one counts, is
// closed or ends.
class ExactProgram : public ::testing::Test {
protected:
    // Copies the sample program into two fresh folders and starts each copy with its own folder as
    // the working directory. It waits up to 10 s for input idle, so the program's windows exist
    // before a test tries to close them. The thread handle is not needed and is closed; the
    // process handle is kept for Ended and TearDown.
    void SetUp() override {
        for (const char* name : {"a", "b"}) {
            const std::string folder = TempFolder(name);
            const std::string exe = folder + "\\app.exe";
            ASSERT_TRUE(CopyFileA(PD_SAMPLE_APP_EXE, exe.c_str(), FALSE));
            std::string commandLine = "\"" + exe + "\"";
            STARTUPINFOA startup = {};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process = {};
            // CreateProcessA may write into its command-line argument, so a writable buffer is
            // passed. The quotes keep a temp path with spaces as one argument.
            ASSERT_TRUE(CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                       nullptr, folder.c_str(), &startup, &process));
            WaitForInputIdle(process.hProcess, 10000);
            CloseHandle(process.hThread);
            processes_.push_back(process.hProcess);
            exes_.push_back(exe);
        }
    }
    // Ends whatever is still running and waits up to 5 s, so the executable is no longer locked
    // when DeleteFileA runs. It then removes the starts.log in each folder, and finally the folder
    // itself, which RemoveDirectoryA only removes once it is empty.
    void TearDown() override {
        for (HANDLE process : processes_) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        for (const std::string& exe : exes_) {
            DeleteFileA(exe.c_str());
            DeleteFileA((exe.substr(0, exe.rfind('\\')) + "\\starts.log").c_str());
            RemoveDirectoryA(exe.substr(0, exe.rfind('\\')).c_str());
        }
    }
    // A zero timeout polls: the process has ended only if its handle is already signalled.
    bool Ended(size_t index) { return WaitForSingleObject(processes_[index], 0) == WAIT_OBJECT_0; }

    HostContext context_;
    // Declared after context_, so the agent it takes is already built.
    Win32UpdateHost host_{context_.agent};
    std::vector<HANDLE> processes_;
    std::vector<std::string> exes_;
};

TEST_F(ExactProgram, TerminateEndsOnlyThatFile) {
    EXPECT_TRUE(host_.IsFileRunning(exes_[0]));
    // Only the copy in folder "a" is terminated; the rest of the test checks that the copy in "b"
    // is untouched.
    host_.TerminateFileProcess(exes_[0]);
    EXPECT_TRUE(host_.WaitWhileRunning(exes_[0], 5000));
    EXPECT_TRUE(Ended(0));
    EXPECT_FALSE(Ended(1));
    EXPECT_TRUE(host_.IsFileRunning(exes_[1]));
}

TEST_F(ExactProgram, CloseReachesOnlyThatFile) {
    host_.CloseProcessWindow(exes_[1]);
    EXPECT_TRUE(host_.WaitWhileRunning(exes_[1], 5000));
    EXPECT_TRUE(Ended(1));
    EXPECT_FALSE(Ended(0));
    EXPECT_FALSE(host_.WaitWhileRunning(exes_[0], 300));  // still running after the wait
}

}  // namespace
}  // namespace pd
