// packbuilder.exe's keygen: the private key file carries, from its creation
// on, a protected access list that grants its owner alone; an existing key is
// never replaced.
#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tools/packbuilder/sign_information.h"

namespace pd {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

std::vector<BYTE> CurrentUser() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return buffer;
}

class KeygenWin : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "pd_keygen_win";
        CreateDirectoryA(folder_.c_str(), nullptr);
        name_ = folder_ + "\\k";
        TearDown();
    }
    void TearDown() override {
        DeleteFileA((name_ + ".private").c_str());
        DeleteFileA((name_ + ".public").c_str());
    }
    std::string folder_;
    std::string name_;
};

TEST_F(KeygenWin, ThePrivateKeyIsTheOwnersAloneAndNeverReplaced) {
    std::string error;
    ASSERT_TRUE(WriteNewKeyPair(name_, &error)) << error;

    // Only the current user may open the file. (Wine describes every file
    // with an entry for LocalSystem too, and one for Everyone when others may
    // read it.)
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoA((name_ + ".private").c_str(), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                    &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr);
    const std::vector<BYTE> user = CurrentUser();
    const PSID userSid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    bool userAllowed = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        char* text = nullptr;
        ConvertSidToStringSidA(sid, &text);
        const std::string name = text != nullptr ? text : "?";
        LocalFree(text);
        if (EqualSid(sid, userSid)) {
            userAllowed = true;
        } else {
            EXPECT_EQ(name, "S-1-5-18") << "the private key is open to " << name;
        }
    }
    EXPECT_TRUE(userAllowed);
    LocalFree(descriptor);

    const std::string privateKey = ReadAll(name_ + ".private");
    EXPECT_FALSE(WriteNewKeyPair(name_, &error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(name_ + ".private"), privateKey);
}

}  // namespace
}  // namespace pd
