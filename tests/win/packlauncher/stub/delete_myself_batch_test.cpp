// The self-deletion batch under the system's own command interpreter, in
// folders whose names hold every character that a batch file or a code page
// could get wrong: it deletes a file that is free at once and its folder, gives
// up on a file that stays locked after its tries, and deletes itself either
// way; two self-deletions started together each do their own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/stub/delete_myself_win.h"

namespace pd {
namespace {

// Spaces, "%" (alone and around a variable that exists), "&", "^", "!" and an
// "é" (in the ANSI code page; the OEM code page has it elsewhere).
const std::string kAwkwardName = "pd del %TEMP% 100% & ^ !x! \xE9 ";

// A new path under the user's temporary folder for every call: each test has
// folders of its own. A test's batch may still be running, with its folder as
// the current one, when the next test starts; with one name per process that
// next test found the folder still there.
std::string TempPath(const std::string& name) {
    static int made = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + name + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++made);
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Touch(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
}

// Whether a self-deletion batch file is left in `folder`.
bool HoldsBatch(const std::string& folder) {
    WIN32_FIND_DATAA found = {};
    HANDLE search = FindFirstFileA((folder + "\\_DEL_ME_*.BAT").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

template <typename Condition>
bool WaitUntil(Condition condition, DWORD limitMs) {
    for (DWORD waited = 0; !condition(); waited += 50) {
        if (waited >= limitMs) return false;
        Sleep(50);
    }
    return true;
}

class SelfDeletionUnderCmd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA(temp_.c_str(), nullptr)) << temp_;
        ASSERT_TRUE(CreateDirectoryA(app_.c_str(), nullptr)) << app_;
    }
    void TearDown() override {
        WIN32_FIND_DATAA found = {};
        HANDLE search = FindFirstFileA((temp_ + "\\_DEL_ME_*.BAT").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileA((temp_ + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        DeleteFileA(exe_.c_str());
        RemoveDirectoryA(app_.c_str());
        // The interpreter keeps the folder as its current one until it ends.
        WaitUntil([&] { return RemoveDirectoryA(temp_.c_str()) || !Exists(temp_); }, 10000);
    }

    std::string temp_ = TempPath(kAwkwardName + "temp ");
    std::string app_ = TempPath(kAwkwardName + "SETUP_");
    std::string exe_ = app_ + "\\Y_" + kAwkwardName + ".exe";
};

TEST_F(SelfDeletionUnderCmd, DeletesAFreeFileItsFolderAndItself) {
    Touch(exe_);
    ASSERT_TRUE(StartSelfDeletion({exe_, app_, temp_, 3}));
    EXPECT_TRUE(WaitUntil([&] { return !Exists(app_) && !HoldsBatch(temp_); }, 30000));
    EXPECT_FALSE(Exists(exe_));
}

// A "€" has no place in the OEM code page: the paths go by their short names.
TEST_F(SelfDeletionUnderCmd, ALetterOutsideTheOemCodePageGoesByTheShortName) {
    const std::string app = TempPath("pd del \x80 & ^ %TEMP% SETUP_");
    const std::string exe = app + "\\Y_\x80.exe";
    ASSERT_TRUE(CreateDirectoryA(app.c_str(), nullptr)) << app;
    Touch(exe);
    ASSERT_TRUE(StartSelfDeletion({exe, app, temp_, 3}));
    EXPECT_TRUE(WaitUntil([&] { return !Exists(app) && !HoldsBatch(temp_); }, 30000));
    DeleteFileA(exe.c_str());
    RemoveDirectoryA(app.c_str());
}

TEST_F(SelfDeletionUnderCmd, GivesUpOnAFileThatStaysLocked) {
    Touch(exe_);
    // Held open without delete sharing for the whole run: DEL cannot remove it.
    HANDLE held = CreateFileA(exe_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(StartSelfDeletion({exe_, "", temp_, 3}));
    // Three tries with about a second between them: well within 30 s.
    EXPECT_TRUE(WaitUntil([&] { return !HoldsBatch(temp_); }, 30000));
    EXPECT_TRUE(Exists(exe_));
    CloseHandle(held);
}

TEST_F(SelfDeletionUnderCmd, TwoStartedTogetherEachDeleteTheirOwnFile) {
    const std::string other = app_ + "\\X_other.exe";
    Touch(exe_);
    Touch(other);
    ASSERT_TRUE(StartSelfDeletion({exe_, "", temp_, 3}));
    ASSERT_TRUE(StartSelfDeletion({other, "", temp_, 3}));
    EXPECT_TRUE(WaitUntil([&] { return !HoldsBatch(temp_); }, 30000));
    EXPECT_FALSE(Exists(exe_));
    EXPECT_FALSE(Exists(other));
    DeleteFileA(other.c_str());
}

}  // namespace
}  // namespace pd
