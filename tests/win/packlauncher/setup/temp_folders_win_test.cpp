// The setup run's folders on shared drives: a fresh folder is always one this
// run made and only its user may enter it, and deleting a folder never follows
// a link out of it.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "packlauncher/setup/private_folder_win.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_temp_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"

namespace pd {
namespace {

std::string Scratch(const std::string& name) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + name + "_" + std::to_string(GetCurrentProcessId());
    DeleteFolderTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Numbers handed out in order, then none.
RandomNumberSource Numbers(std::vector<int32_t> numbers) {
    auto next = std::make_shared<size_t>(0);
    return [numbers, next]() -> std::optional<int32_t> {
        if (*next >= numbers.size()) return std::nullopt;
        return numbers[(*next)++];
    };
}

TEST(MakeFreshFolder, NeverTakesOverAFolderThatExistsAlready) {
    const std::string base = Scratch("fresh_folder") + "\\TEMP_";
    // Prepared by someone else, with something planted in it.
    ASSERT_TRUE(CreateDirectoryA((base + "12345").c_str(), nullptr));
    const std::string planted = base + "12345\\engine.exe";
    HANDLE file = CreateFileA(planted.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    EXPECT_EQ(MakeFreshFolder(base, Numbers({12345, 12345, 23456})), base + "23456");
    EXPECT_TRUE(Exists(planted));  // the other folder is left as it was
    EXPECT_EQ(MakeFreshFolder(base, Numbers({12345})), "");
    EXPECT_EQ(MakeFreshFolder(base + "missing\\x_", Numbers({11111})), "");
}

std::string SidText(PSID sid) {
    char* text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text)) return "?";
    const std::string result = text;
    LocalFree(text);
    return result;
}

std::string OwnUserSid() {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    alignas(TOKEN_USER) BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
    CloseHandle(token);
    return SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

// The principals a DACL lets in; every entry must allow full access.
std::multiset<std::string> AllowedPrincipals(PACL dacl) {
    std::multiset<std::string> allowed;
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) continue;
        EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace->Mask & FILE_ALL_ACCESS, static_cast<DWORD>(FILE_ALL_ACCESS));
        allowed.insert(SidText(&ace->SidStart));
    }
    return allowed;
}

const std::set<std::string> kOwnerOnly = {"S-1-5-18", "S-1-5-32-544"};  // SYSTEM, Administrators

// The descriptor a private folder is made with: protected (nothing inherited
// from the drive's root), full access for exactly the user, SYSTEM and the
// Administrators.
TEST(PrivateFolder, ItsDescriptorLetsInOnlyTheUserSystemAndAdministrators) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(
        PrivateFolderSddl().c_str(), SDDL_REVISION_1, &descriptor, nullptr));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_NE(control & SE_DACL_PROTECTED, 0);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
    ASSERT_TRUE(present);
    EXPECT_EQ(AllowedPrincipals(dacl),
              (std::multiset<std::string>{"S-1-5-18", "S-1-5-32-544", OwnUserSid()}));
    LocalFree(descriptor);
}

// The folder's DACL as the system reports it: the user may enter, and nobody
// but the user, SYSTEM and the Administrators. (Wine keeps no descriptor on a
// file: it reports one made from the Unix permissions, where the protection
// and the Administrators do not show, but everyone else's access does.)
void ExpectPrivate(const std::string& folder) {
    SCOPED_TRACE(folder);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr);
    const std::multiset<std::string> allowed = AllowedPrincipals(dacl);
    EXPECT_EQ(allowed.count(OwnUserSid()), 1u);
    for (const std::string& sid : allowed) {
        EXPECT_TRUE(sid == OwnUserSid() || kOwnerOnly.count(sid) == 1) << sid;
    }
    LocalFree(descriptor);
}

TEST(MakeFreshFolder, MakesAFolderOnlyItsUserMayEnter) {
    const std::string base = Scratch("private_folder") + "\\TEMP_";
    const std::string folder = MakeFreshFolder(base, Numbers({34567}));
    ASSERT_EQ(folder, base + "34567");
    ExpectPrivate(folder);
    DeleteFolderTree(folder);
}

// Without a usable temporary folder (TEMP longer than Windows' paths) the
// setup folder lands in the current drive's root: it is private there too,
// also when an update agent's next install makes it again.
TEST(GetSetupTempDir, AFolderInADriveRootIsPrivate) {
    char oldTemp[MAX_PATH] = {};
    char oldTmp[MAX_PATH] = {};
    char oldDirectory[MAX_PATH] = {};
    GetEnvironmentVariableA("TEMP", oldTemp, MAX_PATH);
    GetEnvironmentVariableA("TMP", oldTmp, MAX_PATH);
    GetCurrentDirectoryA(MAX_PATH, oldDirectory);
    const std::string overLong = "C:\\" + std::string(300, 't');
    SetEnvironmentVariableA("TEMP", overLong.c_str());
    SetEnvironmentVariableA("TMP", overLong.c_str());
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    SetCurrentDirectoryA(std::string(windows, 3).c_str());  // the system drive's root

    const std::string folder = GetSetupTempDir();
    SetEnvironmentVariableA("TEMP", oldTemp);
    SetEnvironmentVariableA("TMP", oldTmp);
    ASSERT_TRUE(SitsInDriveRoot(folder)) << folder;
    ASSERT_TRUE(Exists(folder)) << folder;
    ExpectPrivate(folder);
    DeleteSetupTempDirIfMade();
    EXPECT_FALSE(Exists(folder));
    // A later use makes a new folder under a new name.
    const std::string again = GetSetupTempDir();
    EXPECT_NE(again, folder);
    ExpectPrivate(again);
    DeleteSetupTempDirIfMade();
    SetCurrentDirectoryA(oldDirectory);
    EXPECT_FALSE(Exists(again));
}

// The folder is new, named by 16 random hexadecimal digits, private from its
// making and held: nobody can rename or remove it while the run uses it.
TEST(GetSetupTempDir, AFreshPrivateFolderOfARandomNameThatCannotBeMoved) {
    const std::string folder = GetSetupTempDir();
    ASSERT_FALSE(folder.empty()) << SetupTempDirError();
    EXPECT_EQ(GetSetupTempDir(), folder);  // the same for the whole run
    const std::string name = folder.substr(folder.find_last_of('\\') + 1);
    ASSERT_EQ(name.size(), 6u + 16u) << name;
    EXPECT_EQ(name.substr(0, 6), "SETUP_");
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 6), std::string::npos) << name;
    ExpectPrivate(folder);
    EXPECT_FALSE(MoveFileExA(folder.c_str(), (folder + "_moved").c_str(), 0));
    EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
    EXPECT_TRUE(Exists(folder));
    DeleteSetupTempDirIfMade();
    EXPECT_FALSE(Exists(folder));
}

// Where no folder can be made (TEMP names a folder that is not there) the run
// gets no folder and the reason, never a folder somewhere else.
TEST(GetSetupTempDir, NoFolderWhenItCannotBeMadeWhereItBelongs) {
    char oldTemp[MAX_PATH] = {};
    char oldTmp[MAX_PATH] = {};
    GetEnvironmentVariableA("TEMP", oldTemp, MAX_PATH);
    GetEnvironmentVariableA("TMP", oldTmp, MAX_PATH);
    const std::string missing = Scratch("setup_no_temp") + "\\missing";
    SetEnvironmentVariableA("TEMP", missing.c_str());
    SetEnvironmentVariableA("TMP", missing.c_str());
    const std::string folder = GetSetupTempDir();
    const uint32_t error = SetupTempDirError();
    SetEnvironmentVariableA("TEMP", oldTemp);
    SetEnvironmentVariableA("TMP", oldTmp);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
    DeleteFolderTree(missing.substr(0, missing.size() - 8));
}

TEST(MakeFreshFolder, SystemNumbersStayInTheirRange) {
    for (int i = 0; i < 200; ++i) {
        const std::optional<int32_t> number = RandomSuffix();
        ASSERT_TRUE(number);
        EXPECT_GE(*number, 10000);
        EXPECT_LE(*number, 100000);
    }
}

// A link standing where a folder to delete is expected is removed itself;
// the folder it points to keeps its files.
TEST(DeleteFolderTree, RemovesALinkWithoutFollowingIt) {
    const std::string root = Scratch("delete_link");
    const std::string elsewhere = root + "\\elsewhere";
    ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
    const std::string precious = elsewhere + "\\precious.txt";
    HANDLE file = CreateFileA(precious.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    const std::string link = root + "\\TEMP_55555";
    if (!CreateSymbolicLinkA(link.c_str(), elsewhere.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        GTEST_SKIP() << "no directory links here (error " << GetLastError() << ")";
    }
    ASSERT_NE(GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    DeleteFolderTree(link);
    EXPECT_FALSE(Exists(link));
    EXPECT_TRUE(Exists(precious));
    DeleteFolderTree(root);
}

}  // namespace
}  // namespace pd
