// A held file: others can neither write, rename nor delete it, and reading it
// again goes through the holding handle, so a path that names another file
// later still reads the file that was held.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/support/held_files_win.h"

namespace pd {
namespace {

// A new folder name at every call: each test has a folder of its own.
std::string TempFolder() {
    static int made = 0;
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    return std::string(path) + "pd_held_files_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++made);
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// Everything from `file`'s current position; closes it.
std::string ReadRest(HANDLE file) {
    std::string bytes;
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

class HeldFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        ASSERT_TRUE(WriteWhole(path_, "the checked package"));
    }
    void TearDown() override {
        ReleaseHeldFile(path_);
        for (const std::string& folder : {folder_, moved_}) {
            DeleteFileA((folder + "\\package.exe").c_str());
            RemoveDirectoryA(folder.c_str());
        }
    }

    const std::string folder_ = TempFolder();
    const std::string moved_ = folder_ + "_moved";
    const std::string path_ = folder_ + "\\package.exe";
};

TEST_F(HeldFiles, OthersCanReadButNeitherWriteRenameNorDelete) {
    ASSERT_TRUE(HoldFile(path_));
    EXPECT_EQ(CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileA(path_.c_str()));
    EXPECT_FALSE(MoveFileA(path_.c_str(), (folder_ + "\\other.exe").c_str()));
    EXPECT_EQ(ReadRest(CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr)),
              "the checked package");

    ReleaseHeldFile(path_);
    EXPECT_TRUE(DeleteFileA(path_.c_str()));
}

TEST_F(HeldFiles, EveryReadStartsAtTheBeginningOfTheHeldFile) {
    ASSERT_TRUE(HoldFile(path_));
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(ReadRest(OpenFileForReading(path_, FILE_SHARE_READ, 0)), "the checked package");
    }
    // Names compare without regard to case, as the file system's do.
    std::string upper = path_;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    EXPECT_EQ(ReadRest(OpenFileForReading(upper, FILE_SHARE_READ, 0)), "the checked package");
}

// Windows refuses to rename a folder that holds an open file; where the rename
// goes through (Wine allows it), another file stands at the held path, and the
// read must still give the held one.
TEST_F(HeldFiles, APathThatNamesAnotherFileLaterStillReadsTheHeldOne) {
    ASSERT_TRUE(HoldFile(path_));
    if (MoveFileA(folder_.c_str(), moved_.c_str())) {
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        ASSERT_TRUE(WriteWhole(path_, "a package nobody checked"));
    }
    EXPECT_EQ(ReadRest(OpenFileForReading(path_, FILE_SHARE_READ, 0)), "the checked package");
}

// Written and held through one handle: from its first byte nobody else may
// write, rename or delete it, and a reader (the engine, the private-profile
// functions) reads what was written.
TEST_F(HeldFiles, AFileWrittenAndHeldThroughOneHandle) {
    const std::string info = folder_ + "\\app.info";
    ASSERT_TRUE(WriteWhole(info, "[NewSetup]\r\nVersionNew=1\r\nRunningProcess=evil.exe\r\n"));
    ASSERT_TRUE(WriteAndHoldFile(info, "[NewSetup]\r\nVersionNew=2\r\n"));
    EXPECT_EQ(CreateFileA(info.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileA(info.c_str()));
    EXPECT_FALSE(MoveFileA(info.c_str(), (folder_ + "\\other.info").c_str()));
    char value[16] = {};
    GetPrivateProfileStringA("NewSetup", "VersionNew", "", value, sizeof value, info.c_str());
    EXPECT_STREQ(value, "2");
    GetPrivateProfileStringA("NewSetup", "RunningProcess", "none", value, sizeof value,
                             info.c_str());
    EXPECT_STREQ(value, "none");  // the old file's rest is gone
    EXPECT_EQ(ReadRest(OpenFileForReading(info, FILE_SHARE_READ, 0)),
              "[NewSetup]\r\nVersionNew=2\r\n");

    ReleaseHeldFile(info);
    EXPECT_TRUE(DeleteFileA(info.c_str()));
    EXPECT_FALSE(WriteAndHoldFile(folder_ + "\\no such folder\\app.info", "x"));
}

TEST_F(HeldFiles, AFileNotHeldIsOpenedByItsPath) {
    EXPECT_EQ(ReadRest(OpenFileForReading(path_, FILE_SHARE_READ, 0)), "the checked package");
    EXPECT_EQ(OpenFileForReading(folder_ + "\\missing.exe", FILE_SHARE_READ, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(HoldFile(folder_ + "\\missing.exe"));
}

}  // namespace
}  // namespace pd
