// ExpandMacros with the system's provider, against what Windows itself
// answers for the same folders and values.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "packlauncher/macros/folder_macros.h"
#include "packlauncher/macros/macro_provider_win.h"

namespace pd {
namespace {

// Every test here expands through this helper, so all cases share the backslash separator, the
// three options set to true and the system's provider.
std::string Expand(const std::string& text) {
    return ExpandMacros(text, "\\", true, true, true, SystemMacroProvider());
}

// True only for an existing directory: a missing path gives INVALID_FILE_ATTRIBUTES, and a plain
// file lacks the directory bit.
bool FolderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// On failure it returns an empty string, and the matching case then expects only the suffix
// written after the macro.
std::string ShellAnswer(int csidl) {
    char buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, buffer))) return {};
    return buffer;
}

// The expected values show the rules: a folder comes without a trailing backslash and one is put
// back before the following text ("<WinDir>notepad.exe" gives windows + "\notepad.exe").
// <InstallDir> adds nothing while no install folder is set. <WinDrive> is the first three
// characters, such as "C:\". ".." is resolved, so with windows "C:\Windows" the last case gives
// "C:\x.txt".
TEST(SystemMacros, FoldersAreTheSystemsOwn) {
    char windows[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"<WinDir>notepad.exe", std::string(windows) + "\\notepad.exe"},
        {"<Windows Directory><InstallDir>x", std::string(windows) + "\\x"},
        {"<WinSysDir>kernel32.dll", std::string(system) + "\\kernel32.dll"},
        {"<WinDrive>", std::string(windows).substr(0, 3)},
        {"<UserAppDataDir>App\\a.ini", ShellAnswer(CSIDL_APPDATA) + "\\App\\a.ini"},
        {"<UserLocalAppDataDir>", ShellAnswer(CSIDL_LOCAL_APPDATA)},
        {"<MyDocumentsDir>", ShellAnswer(CSIDL_PERSONAL)},
        {"<AllUsersAppDataDir>", ShellAnswer(CSIDL_COMMON_APPDATA)},
        {"<UserDesktopDir>", ShellAnswer(CSIDL_DESKTOPDIRECTORY)},
        {"<UserStartProgramMenuDir>", ShellAnswer(CSIDL_PROGRAMS)},
        {"<AllUsersStartMenuDir>", ShellAnswer(CSIDL_COMMON_STARTMENU)},
        {"<WinDir>..\\x.txt", std::string(windows).substr(0, 3) + "x.txt"},
    };
    // The macro text is streamed with each failure so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(Expand(c.text), c.expected) << c.text;
}

TEST(SystemMacros, EveryFolderMacroGivesAnExistingFolder) {
    for (const char* macro :
         {"<WinSys16Dir>", "<ProgramFilesDir>", "<CommonFilesDir>", "<FontDir>", "<SrcDir>",
          "<TempDir>", "<ServiceDir>", "<UserDir>", "<UserStartMenuDir>",
          "<DocumentsAndSettingsDir>", "<AllUsersDir>", "<AllUsersDocumentsDir>",
          "<AllUsersStartProgramMenuDir>", "<AllUsersDesktopDir>", "<StartMenuDir>",
          "<OriginDir>"}) {
        const std::string folder = Expand(macro);
        EXPECT_TRUE(FolderExists(folder)) << macro << " -> " << folder;
        // Besides existing, none of these folders may end in a separator.
        EXPECT_NE(folder.back(), '\\') << macro;
    }
}

TEST(SystemMacros, InstallAndOriginFoldersAreTheOnesSet) {
    // The install folder is given with a trailing backslash. Below, it is dropped before a quote
    // but put back before "viewer.exe", and "<Common Folder>\" does not double it.
    SetInstallFolders("C:\\Program Files\\Viewer\\", "C:\\Common", "");
    SetOriginExe("D:\\Setup\\ViewerSetup.exe");
    EXPECT_EQ(Expand("<InstallDir>viewer.exe"), "C:\\Program Files\\Viewer\\viewer.exe");
    EXPECT_EQ(Expand("\"<InstallDir>\""), "\"C:\\Program Files\\Viewer\"");
    EXPECT_EQ(Expand("<Common Folder>\\shared.dll"), "C:\\Common\\shared.dll");
    // '|' counts as following text, so OriginDir gets its backslash back. OriginDrive is the root
    // "D:\" and OriginDisk is just "D:".
    EXPECT_EQ(Expand("<OriginDir>|<OriginDrive>|<OriginDisk>"), "D:\\Setup\\|D:\\|D:");
    EXPECT_EQ(Expand("<InstallDisk>"), "C:");
    // Clears the folders again so later tests see no install folder.
    SetInstallFolders("", "", "");
}

TEST(SystemMacros, ValuesAndDateAreTheSystemsOwn) {
    char user[256] = {}, computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD userSize = sizeof user, computerSize = sizeof computer;
    ASSERT_TRUE(GetUserNameA(user, &userSize));
    ASSERT_TRUE(GetComputerNameA(computer, &computerSize));
    EXPECT_EQ(Expand("<LoggedUserName>@<ComputerName>"), std::string(user) + "@" + computer);
    // <UserName> is only required to expand to something, and the macro must have been replaced:
    // no '<' may be left.
    EXPECT_FALSE(Expand("<UserName>").empty());
    EXPECT_EQ(Expand("<UserName>").find('<'), std::string::npos);

    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[16];
    // <Date=6> must match the local date written as year-month-day, such as "2024-03-07".
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    EXPECT_EQ(Expand("<Date=6>"), date);
}

}  // namespace
}  // namespace pd
