#include "tools/setupengine/engine_paths.h"

#include <gtest/gtest.h>

#include <map>

namespace pd::engine {
namespace {

TEST(SafeRelativeName, KeepsNamesInsideTheFolder) {
    struct NameCase {
        const char* name;
        bool safe;
    };
    const NameCase cases[] = {
        {"viewer.exe", true},
        {R"(docs\readme.txt)", true},
        {"docs/sub/readme.txt", true},
        {"..a\\b..c", true},
        {"", false},
        {R"(\windows\evil.dll)", false},
        {"/etc/passwd", false},
        {R"(C:\evil.exe)", false},
        {"C:evil.exe", false},
        {"file.txt:stream", false},
        {R"(..\evil.exe)", false},
        {R"(docs\..\..\evil.exe)", false},
        {R"(docs\.\x)", false},
        {R"(docs\\x)", false},
        {R"(docs\)", false},
        {R"(docs\...\x)", false},
        {"trailing. ", false},
        {"a?b", false},
        {"NUL", false},
        {R"(docs\com1.txt)", false},
        {"console.txt", true},
    };
    for (const NameCase& c : cases) EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
}

TEST(AbsoluteFolder, DriveOrShare) {
    EXPECT_TRUE(IsAbsoluteFolder(R"(C:\Apps)"));
    EXPECT_TRUE(IsAbsoluteFolder("z:/tmp"));
    EXPECT_TRUE(IsAbsoluteFolder(R"(\\server\share\dir)"));
    EXPECT_FALSE(IsAbsoluteFolder(R"(\\server)"));
    EXPECT_FALSE(IsAbsoluteFolder(R"(\\server\)"));
    EXPECT_FALSE(IsAbsoluteFolder("C:Apps"));
    EXPECT_FALSE(IsAbsoluteFolder(R"(\Apps)"));
    EXPECT_FALSE(IsAbsoluteFolder("Apps"));
    EXPECT_FALSE(IsAbsoluteFolder(""));
}

TEST(FolderChain, EveryFolderBelowTheRoot) {
    EXPECT_EQ(FolderChain(R"(C:\A\B\)"), (std::vector<std::string>{R"(C:\A)", R"(C:\A\B)"}));
    EXPECT_EQ(FolderChain(R"(\\srv\share\A)"), (std::vector<std::string>{R"(\\srv\share\A)"}));
    EXPECT_TRUE(FolderChain(R"(C:\)").empty());
    EXPECT_TRUE(FolderChain("relative").empty());
}

TEST(FolderOf, FolderPartWithoutSeparator) {
    EXPECT_EQ(FolderOf(R"(C:\App\agent.exe)"), R"(C:\App)");
    EXPECT_EQ(FolderOf(R"(C:\agent.exe)"), R"(C:\)");
    EXPECT_EQ(FolderOf("agent.exe"), "");
    EXPECT_EQ(JoinPath(R"(C:\)", "a"), R"(C:\a)");
    EXPECT_EQ(JoinPath(R"(C:\App)", R"(docs\a)"), R"(C:\App\docs\a)");
}

TEST(EnvironmentMacros, KnownVariablesOnly) {
    const std::map<std::string, std::string> vars = {{"LOCALAPPDATA", R"(C:\Users\u\Local)"},
                                                     {"X", "1"}};
    const EnvironmentLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(ExpandEnvironmentMacros(R"(%LOCALAPPDATA%\Sample Viewer)", lookup),
              R"(C:\Users\u\Local\Sample Viewer)");
    EXPECT_EQ(ExpandEnvironmentMacros("%NOPE%%X%", lookup), "%NOPE%1");
    EXPECT_EQ(ExpandEnvironmentMacros("100%% %X", lookup), "100%% %X");
    EXPECT_EQ(ExpandEnvironmentMacros("%X%%X%", lookup), "11");
}

// An install folder is inside the user's profile only below it, whatever the
// letter case and separators; a folder whose name merely starts alike is not.
TEST(IsWithinFolder, OnlyThePathAndWhatLiesBelowIt) {
    const struct {
        const char* path;
        const char* folder;
        bool within;
    } cases[] = {
        {R"(C:\Users\ann\App)", R"(C:\Users\ann)", true},
        {R"(c:/users/ANN/app/)", R"(C:\Users\ann\)", true},
        {R"(C:\Users\ann)", R"(C:\Users\ann)", true},
        {R"(C:\Users\anna\App)", R"(C:\Users\ann)", false},
        {R"(C:\Viewer)", R"(C:\Users\ann)", false},
        {R"(C:\Users)", R"(C:\Users\ann)", false},
        {R"(C:\Viewer)", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWithinFolder(c.path, c.folder), c.within) << c.path << " in " << c.folder;
    }
}

}  // namespace
}  // namespace pd::engine
