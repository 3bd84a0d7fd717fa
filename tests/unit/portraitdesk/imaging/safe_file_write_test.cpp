#include "portraitdesk/imaging/safe_file_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace pd {
namespace {

class SafeFileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("pd_safe_write_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        }
        fs::remove_all(folder_, ec);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static bool Write(const std::string& path, const std::string& text) {
        return WriteFileSafely(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(SafeFileWrite, CreatesTheFileAndLeavesNothingElse) {
    const std::string path = PathOf("Orrivex Usb.jpg");
    ASSERT_TRUE(Write(path, std::string("\0picture\xff", 9)));
    EXPECT_EQ(ReadText(path), std::string("\0picture\xff", 9));
    EXPECT_EQ(Names(), std::vector<std::string>{"Orrivex Usb.jpg"});
}

TEST_F(SafeFileWrite, ReplacesAnExistingFile) {
    const std::string path = PathOf("card.BMP");
    WriteText(path, "an older and longer picture");
    ASSERT_TRUE(Write(path, "new"));
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"card.BMP"});
}

TEST_F(SafeFileWrite, MissingFolderFailsAndCreatesNothing) {
    const std::string path = PathOf("missing") + "/card.JPG";
    EXPECT_FALSE(Write(path, "data"));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
    EXPECT_TRUE(Names().empty());
}

TEST_F(SafeFileWrite, ReadOnlyTargetIsLeftAsItWas) {
    const std::string path = PathOf("locked.jpg");
    WriteText(path, "keep me");
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(Write(path, "replacement"));
    EXPECT_EQ(ReadText(path), "keep me");
    EXPECT_EQ(Names(), std::vector<std::string>{"locked.jpg"});
}

TEST_F(SafeFileWrite, FolderUnderTheTargetNameFails) {
    fs::create_directory(folder_ / "taken.jpg");
    EXPECT_FALSE(Write(PathOf("taken.jpg"), "data"));
    EXPECT_TRUE(fs::is_directory(folder_ / "taken.jpg"));
    EXPECT_EQ(Names(), std::vector<std::string>{"taken.jpg"});
}

TEST_F(SafeFileWrite, NeverOverwritesAFileUnderATemporaryName) {
    const std::string path = PathOf("pic.jpg");
    // Far more names than this test program ever draws: every try finds its
    // name taken, so the write gives up without touching any of them.
    for (uint32_t i = 0; i < 300; ++i) WriteText(TemporaryNameFor(path, i), "x");
    EXPECT_FALSE(Write(path, "data"));
    EXPECT_FALSE(fs::exists(path));
    for (uint32_t i = 0; i < 300; ++i) EXPECT_EQ(ReadText(TemporaryNameFor(path, i)), "x");
}

}  // namespace
}  // namespace pd
