#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/support/lang_res0_win.h"

namespace pd {
namespace {

constexpr const char* kRunTimeDirDefault = "RunTimeDir (<?>)<P><P>Not Found!";

// A stub folder of its own in the temporary folder, with the language file
// under HELP\English; everything is removed again at the end.
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
        // A folder of its own for every test.
        static int made = 0;
        folder_ = std::string(temp) + "pl_lists_" + std::to_string(GetCurrentProcessId()) + "_" +
                  std::to_string(++made);
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Help().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(English().c_str(), nullptr));
    }

    void TearDown() override {
        DeleteFileA(File().c_str());
        RemoveDirectoryA(English().c_str());
        RemoveDirectoryA(Help().c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    void WriteFile(const std::string& text) {
        HANDLE file = CreateFileA(File().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        const BOOL ok =
            ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
        ASSERT_TRUE(ok && written == text.size());
    }

    std::string Help() const { return folder_ + "\\HELP"; }
    std::string English() const { return Help() + "\\English"; }
    std::string File() const { return English() + "\\Instally.language.ini"; }

    std::string folder_;
};

TEST_F(LanguageFileTest, ReadsStringsSectionWithTheBarRule) {
    WriteFile(
        "[STRINGS]\r\n"
        "RunTimeDir_01=|  Ordner <?> fehlt  |\r\n"
        "Plain=  spaced  \r\n"
        "Bar=|\r\n"
        "Empty=\r\n"
        "[OTHER]\r\n"
        "Elsewhere=not here\r\n");
    const struct {
        const char* key;
        const char* text;
    } table[] = {
        {"RunTimeDir_01", "  Ordner Bin fehlt  "},
        {"runtimedir_01", "  Ordner Bin fehlt  "},
        {"Plain", "spaced"},
        {"Bar", "RunTimeDir (Bin)<P><P>Not Found!"},
        {"Empty", "RunTimeDir (Bin)<P><P>Not Found!"},
        {"Elsewhere", "RunTimeDir (Bin)<P><P>Not Found!"},
        {"", "RunTimeDir (Bin)<P><P>Not Found!"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(LangStringInFolder(folder_, row.key, kRunTimeDirDefault, "Bin"), row.text)
            << row.key;
    }
}

TEST_F(LanguageFileTest, MissingFileGivesTheDefault) {
    EXPECT_EQ(LangStringInFolder(folder_, "RunTimeDir_01", kRunTimeDirDefault, "Bin"),
              "RunTimeDir (Bin)<P><P>Not Found!");
    // The test program has no language file beside it either.
    EXPECT_EQ(LangString("RunTimeDir_01", kRunTimeDirDefault, "Data"),
              "RunTimeDir (Data)<P><P>Not Found!");
}

}  // namespace
}  // namespace pd
