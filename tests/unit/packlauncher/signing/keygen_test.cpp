// packbuilder keygen: the private key is the owner's alone from its creation
// on, and an existing key is never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/packbuilder/new_file.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const fs::path& path) {
    struct stat info = {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class Keygen : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // No umask to narrow what the program asks for.
        oldMask_ = umask(0);
    }
    void TearDown() override {
        umask(oldMask_);
        fs::remove_all(folder_);
    }
    int Run(const std::string& name) {
        const std::string command = std::string(PD_PACKBUILDER) + " keygen --out " +
                                    (folder_ / name).string() + " > " +
                                    (folder_ / "out.txt").string() + " 2>&1";
        return std::system(command.c_str());
    }

    fs::path folder_ = fs::temp_directory_path() / "pd_keygen_test";
    mode_t oldMask_ = 0;
};

TEST_F(Keygen, ThePrivateKeyIsTheOwnersAlone) {
    ASSERT_EQ(Run("k"), 0) << ReadAll(folder_ / "out.txt");
    EXPECT_EQ(ModeOf(folder_ / "k.private"), static_cast<mode_t>(0600));
    EXPECT_EQ(ModeOf(folder_ / "k.public") & 0600, static_cast<mode_t>(0600));
}

TEST_F(Keygen, AnExistingKeyIsNeverReplaced) {
    ASSERT_EQ(Run("k"), 0);
    const std::string privateKey = ReadAll(folder_ / "k.private");
    const std::string publicKey = ReadAll(folder_ / "k.public");
    EXPECT_NE(Run("k"), 0);
    EXPECT_NE(ReadAll(folder_ / "out.txt").find("k.private\" already exists"), std::string::npos)
        << ReadAll(folder_ / "out.txt");
    EXPECT_EQ(ReadAll(folder_ / "k.private"), privateKey);
    EXPECT_EQ(ReadAll(folder_ / "k.public"), publicKey);

    // A public key alone is not overwritten either, and no private key is made.
    fs::remove(folder_ / "k.private");
    EXPECT_NE(Run("k"), 0);
    EXPECT_FALSE(fs::exists(folder_ / "k.private"));
    EXPECT_EQ(ReadAll(folder_ / "k.public"), publicKey);
}

TEST_F(Keygen, NewFilesAreCreatedWithTheirModeAndNeverOverAnother) {
    bool exists = false;
    std::string error;
    const fs::path secret = folder_ / "secret";
    ASSERT_TRUE(WriteNewFile(secret.string(), "s", NewFileAccess::kOwnerOnly, &exists, &error))
        << error;
    EXPECT_EQ(ModeOf(secret), static_cast<mode_t>(0600));
    EXPECT_FALSE(
        WriteNewFile(secret.string(), "other", NewFileAccess::kOwnerOnly, &exists, &error));
    EXPECT_TRUE(exists);
    EXPECT_EQ(ReadAll(secret), "s");
}

}  // namespace
}  // namespace pd
