#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/settings/setup_settings.h"
#include "packlauncher/settings/utils_win.h"

namespace pd {
namespace {

// A test key under the current user, filled with one value of each kind and
// removed afterwards.
class RegistryReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        subKey =
            "Software\\PortraitDeskTests\\StubSettings" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key_, nullptr),
                  ERROR_SUCCESS);
        Set("Text", REG_SZ, std::string("Velantis\0", 9));
        Set("", REG_SZ, std::string("default value\0", 14));
        Set("Expand", REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 9));
        Set("Multi", REG_MULTI_SZ, std::string("one\0two\0three\0\0", 15));
        Set("DwordOne", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
        Set("DwordBig", REG_DWORD, std::string("\x00\x00\x00\x80", 4));
        Set("Binary", REG_BINARY, std::string("AB\0CD", 5));
    }
    void TearDown() override {
        RegCloseKey(key_);
        RegDeleteKeyA(HKEY_CURRENT_USER, subKey.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\PortraitDeskTests");
    }
    void Set(const char* name, DWORD type, const std::string& bytes) {
        ASSERT_EQ(RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }

    std::string subKey;

private:
    HKEY key_ = nullptr;
};

TEST_F(RegistryReadTest, ValuesOfEachKindAsText) {
    const std::string path = "HKEY_CURRENT_USER\\" + subKey;
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Text", "Velantis"},    {"", "default value"},
        {"Expand", "%TEMP%\\x"}, {"Multi", "one<0>two<0>three"},
        {"DwordOne", "1"},       {"DwordBig", "2147483648"},
        {"Binary", "AB"},        {"Missing", "fallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadRegString(path, c.name, "fallback"), c.text);
    }
}

TEST_F(RegistryReadTest, RootNamesAndTheCurrentUserWithoutRoot) {
    for (const std::string& root : {std::string("HKEY_CURRENT_USER\\"), std::string("HKCU\\"),
                                    std::string("hkcu\\"), std::string()}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(ReadRegString(root + subKey, "Text", "fallback"), "Velantis");
    }
    for (const std::string& root : {std::string("HKLM\\"), std::string("HKU\\"),
                                    std::string("HKXX\\"), std::string("HKEY_CLASSES_ROOT\\")}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(ReadRegString(root + subKey, "Text", "fallback"), "fallback");
    }
    EXPECT_EQ(ReadRegString("HKCU\\" + subKey + "\\Missing", "Text", "fallback"), "fallback");
}

TEST_F(RegistryReadTest, ForcePromptStoredAsDwordOneCountsAsSet) {
    EXPECT_TRUE(IsForcePromptSet(ReadRegString("HKCU\\" + subKey, "DwordOne", "0")));
    EXPECT_FALSE(IsForcePromptSet(ReadRegString("HKCU\\" + subKey, "DwordBig", "0")));
    EXPECT_FALSE(IsForcePromptSet(ReadRegString("HKCU\\" + subKey, "Missing", "0")));
}

}  // namespace
}  // namespace pd
