/*
 * Checks ParseRegistryPath and RegistryValueText. ParseRegistryPath splits a registry path into a
 * root and the subkey after it. RegistryValueText turns a value's raw bytes into profile text
 * according to the value's type, cut at the INI string limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "packlauncher/settings/utils.h"

namespace pd {
namespace {

struct PathCase {
    const char* path;
    bool known;
    RegistryRoot root;
    const char* subKey;
};

// Long or short root names are accepted in any case, and the text after the first backslash is the
// subkey. A bare root gives an empty subkey.
TEST(RegistryPathTest, RootNamesLongShortAndAnyCase) {
    const PathCase cases[] = {
        {"HKEY_CLASSES_ROOT\\.txt", true, RegistryRoot::ClassesRoot, ".txt"},
        {"HKCR\\.txt", true, RegistryRoot::ClassesRoot, ".txt"},
        {"HKEY_CURRENT_USER\\Software\\A B", true, RegistryRoot::CurrentUser, "Software\\A B"},
        {"hkcu\\Software", true, RegistryRoot::CurrentUser, "Software"},
        {"HKEY_LOCAL_MACHINE\\Software", true, RegistryRoot::LocalMachine, "Software"},
        {"HkLm\\Software", true, RegistryRoot::LocalMachine, "Software"},
        {"HKEY_USERS\\.DEFAULT", true, RegistryRoot::Users, ".DEFAULT"},
        {"HKU\\.DEFAULT", true, RegistryRoot::Users, ".DEFAULT"},
        {"HKEY_CURRENT_CONFIG\\System", true, RegistryRoot::CurrentConfig, "System"},
        {"HKCC\\System", true, RegistryRoot::CurrentConfig, "System"},
        {"HKEY_DYN_DATA\\PerfStats", true, RegistryRoot::DynData, "PerfStats"},
        {"HKDD\\PerfStats", true, RegistryRoot::DynData, "PerfStats"},
        {"HKLM", true, RegistryRoot::LocalMachine, ""},
        // Without "HK" in front the whole path is a key under the current user.
        {"Software\\Velantis", true, RegistryRoot::CurrentUser, "Software\\Velantis"},
        {"\\Software", true, RegistryRoot::CurrentUser, "\\Software"},
        {"", true, RegistryRoot::CurrentUser, ""},
        // "HK" promises a root name; one that is not known opens nothing.
        {"HKCUX\\Software", false, RegistryRoot::CurrentUser, ""},
        {"HKEY_CURRENT\\Software", false, RegistryRoot::CurrentUser, ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        RegistryPath parsed;
        ASSERT_EQ(ParseRegistryPath(c.path, parsed), c.known);
        // After a failed parse, root and subKey are not checked.
        if (!c.known) continue;
        EXPECT_EQ(parsed.root, c.root);
        EXPECT_EQ(parsed.subKey, c.subKey);
    }
}

// bytes.size() counts embedded zeros, so the whole byte run reaches RegistryValueText.
std::string Text(uint32_t type, const std::string& bytes) {
    return RegistryValueText(type, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A 4-byte DWORD is read little-endian and unsigned: 10 27 00 00 is 0x2710 = 10000. In a
// multi-string, every zero between parts becomes "<0>" and the trailing zeros are dropped. Other
// types, binary included, stop at the first zero, or take everything when there is none.
TEST(RegistryValueTextTest, ValuesByType) {
    using namespace std::string_literals;
    const struct {
        uint32_t type;
        std::string bytes;
        const char* text;
    } cases[] = {
        {kRegDword, "\x01\x00\x00\x00"s, "1"},
        {kRegDword, "\x10\x27\x00\x00"s, "10000"},
        {kRegDword, "\xFF\xFF\xFF\xFF"s, "4294967295"},
        // A DWORD that is not 4 bytes long is read like any other value.
        {kRegDword, "12\x00"s, "12"},
        {kRegMultiString, "one\0two\0\0"s, "one<0>two"},
        {kRegMultiString, "one\0\0two\0\0\0"s, "one<0><0>two"},
        {kRegMultiString, "\0"s, ""},
        {kRegString, "Tahoma\0junk"s, "Tahoma"},
        {kRegString, "no terminator"s, "no terminator"},
        {kRegExpandString, "%TEMP%\\x\0"s, "%TEMP%\\x"},
        {kRegBinary, "AB\0CD"s, "AB"},
        {kRegString, ""s, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(c.type, c.bytes), c.text);
    }
}

// Text longer than kIniStringMax keeps exactly its first kIniStringMax characters.
TEST(RegistryValueTextTest, PlainTextIsCutAtTheIniStringLimit) {
    const std::string longText(kIniStringMax + 5, 'x');
    EXPECT_EQ(Text(kRegString, longText), std::string(kIniStringMax, 'x'));
}

}  // namespace
}  // namespace pd
