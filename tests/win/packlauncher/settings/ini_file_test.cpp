#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/settings/utils_win.h"

namespace pd {
namespace {

// A fresh folder in the user's temporary folder, removed with its INI file.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        // A folder of its own for every test.
        static int made = 0;
        folder_ = std::string(temp) + "stub_settings_" + std::to_string(GetCurrentProcessId()) +
                  "_" + std::to_string(++made);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr) ||
                    GetLastError() == ERROR_ALREADY_EXISTS);
        file = folder_ + "\\App.original";
        DeleteFileA(file.c_str());
    }
    void TearDown() override {
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush
        DeleteFileA(file.c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    bool FileExists() const { return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string file;

private:
    std::string folder_;
};

TEST_F(IniFileTest, MissingFileGivesTheDefaultsAndTheFirstWriteCreatesIt) {
    EXPECT_EQ(ReadIniString(file, "MsgBox", "FontName", "Tahoma"), "Tahoma");
    EXPECT_EQ(ReadIniInt(file, "OriginalSetup", "VersionOriginal", 0), 0);
    EXPECT_FALSE(FileExists());

    ASSERT_TRUE(WriteIniInt(file, "OriginalSetup", "VersionOriginal", 12));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    EXPECT_TRUE(FileExists());
    EXPECT_EQ(ReadIniInt(file, "originalsetup", "VERSIONORIGINAL", 0), 12);
}

TEST_F(IniFileTest, StringsRoundTripAndTheDefaultIsKeptExactly) {
    ASSERT_TRUE(WriteIniString(file, "Directories", "TargetDir", "C:\\Program Files\\App"));
    ASSERT_TRUE(WriteIniString(file, "Directories", "SharedDir", ""));
    EXPECT_EQ(ReadIniString(file, "Directories", "TargetDir", ""), "C:\\Program Files\\App");
    // Present but empty is not missing.
    EXPECT_EQ(ReadIniString(file, "Directories", "SharedDir", "none"), "");
    // Trailing blanks of a default survive a missing key.
    EXPECT_EQ(ReadIniString(file, "AutoUpdate", "s11", "Continue? "), "Continue? ");
    EXPECT_EQ(ReadIniString(file, "", "TargetDir", "d"), "d");
    EXPECT_EQ(ReadIniString("", "Directories", "TargetDir", "d"), "d");
    EXPECT_EQ(ReadIniString(file, "Directories", "", "d"), "d");
}

TEST_F(IniFileTest, EmptyNamesAreRefused) {
    EXPECT_FALSE(WriteIniString("", "S", "K", "v"));
    EXPECT_FALSE(WriteIniString(file, "", "K", "v"));
    EXPECT_FALSE(WriteIniString(file, "S", "", "v"));
    EXPECT_FALSE(WriteIniInt(file, "S", "", 1));
    EXPECT_FALSE(FileExists());
}

TEST_F(IniFileTest, IntegersAreSixtyFourBitDecimal) {
    ASSERT_TRUE(WriteIniInt(file, "OriginalSetup", "ProbeSecondsLast", 4005931096LL));
    EXPECT_EQ(ReadIniString(file, "OriginalSetup", "ProbeSecondsLast", ""), "4005931096");
    EXPECT_EQ(ReadIniInt(file, "OriginalSetup", "ProbeSecondsLast", 0), 4005931096LL);
    ASSERT_TRUE(WriteIniString(file, "MsgBox", "FontSize", "big"));
    EXPECT_EQ(ReadIniInt(file, "MsgBox", "FontSize", 8), 8);
}

TEST_F(IniFileTest, LongValuesAreCutAtTheLimit) {
    const std::string longText(kIniStringMax + 100, 'x');
    ASSERT_TRUE(WriteIniString(file, "AutoUpdate", "s2", longText));
    const std::string read = ReadIniString(file, "AutoUpdate", "s2", "");
    EXPECT_GE(read.size(), kIniStringMax - 1);
    EXPECT_LE(read.size(), kIniStringMax);
    EXPECT_EQ(read.find_first_not_of('x'), std::string::npos);
}

TEST_F(IniFileTest, OriginalSettingsOnARealFile) {
    TOriginalSettings settings(
        PrivateProfiles(), [this] { return file; }, ":");
    EXPECT_EQ(settings.BtnText(), "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
    const int64_t time = 46364LL * 86400 + 22 * 3600 + 38 * 60 + 16;
    ASSERT_TRUE(settings.SetReAskSecondsLast(time));
    ASSERT_TRUE(settings.SetStamp(17));
    EXPECT_EQ(settings.ReAskSecondsLast(), time);
    EXPECT_EQ(settings.Stamp(), 17);
    EXPECT_EQ(ReadIniString(file, "OriginalSetup", "__ReAskSecondsLast", ""),
              "08-DEC-2026 22:38:16");
}

// The signed-publication state: one write of the section, the section's
// other keys kept; a read-only file keeps nothing and says so; a damaged
// value is not read as the state of a new installation.
TEST_F(IniFileTest, SignedPublicationStateIsOneCheckedWrite) {
    TOriginalSettings settings(
        PrivateProfiles(), [this] { return file; }, ":");
    ASSERT_TRUE(settings.SetStamp(17));
    ASSERT_TRUE(WriteIniString(file, "OriginalSetup", "SignedSequence", "7"));
    ASSERT_TRUE(WriteIniString(file, "Directories", "TargetDir", "C:\\App"));
    const SignedPublicationState state{100, std::string(64, 'a'), 1'800'000'000};
    ASSERT_TRUE(settings.SetSignedPublication(state));
    SignedPublicationState read;
    ASSERT_TRUE(settings.ReadSignedPublication(&read));
    EXPECT_EQ(read.sequence, 100u);
    EXPECT_EQ(read.publicationSha256, state.publicationSha256);
    EXPECT_EQ(read.expiresUtc, 1'800'000'000);
    EXPECT_EQ(settings.Stamp(), 17);
    EXPECT_EQ(ReadIniString(file, "Directories", "TargetDir", ""), "C:\\App");

    // A file that cannot be written (held by another process here: Wine run
    // as root writes a read-only file all the same).
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush
    HANDLE locked =
        CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(settings.SetSignedPublication({101, std::string(64, 'b'), 1'900'000'000}));
    CloseHandle(locked);
    ASSERT_TRUE(settings.ReadSignedPublication(&read));
    EXPECT_EQ(read.sequence, 100u);

    ASSERT_TRUE(WriteIniString(file, "OriginalSetup", "SignedSequence", "12x"));
    EXPECT_FALSE(settings.ReadSignedPublication(&read));
}

TEST(OwnOriginalFileTest, LiesBesideTheRunningExecutable) {
    char exe[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
    std::string folder(exe);
    folder.erase(folder.find_last_of('\\') + 1);
    EXPECT_EQ(OwnOriginalFilePath("Program.1.info"), folder + "Program.original");

    std::string name = "First.info";
    TOwnOriginalSettings settings([&name] { return name; });
    EXPECT_EQ(settings.FilePath(), folder + "First.original");
    name = "Second.info";
    EXPECT_EQ(settings.FilePath(), folder + "Second.original");
}

TEST(LocaleTimeSeparatorTest, IsOneOfTheUsualCharacters) {
    const std::string separator = LocaleTimeSeparator();
    ASSERT_FALSE(separator.empty());
    EXPECT_NE(separator.find_first_of(":."), std::string::npos) << separator;
}

}  // namespace
}  // namespace pd
