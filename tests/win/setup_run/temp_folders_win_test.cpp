// The setup run's folders on shared drives: a fresh folder is always one this
// run made, and deleting a folder never follows a link out of it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
