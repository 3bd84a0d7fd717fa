// `packbuilder delta` and `packbuilder inspect` on a delta, run as the
// program (native tree): two built packages in, a delta out that the stub's
// applier turns into the new package's files; refusals leave no delta.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "packlauncher/delta/delta_apply.h"
#include "packlauncher/package/unpack_files_std.h"
#include "tests/unit/packlauncher/delta/delta_test_host.h"
#include "tests/unit/packlauncher/package/package_test_bytes.h"
#include "tools/deltabuilder/delta_writer.h"
#include "tools/packbuilder/package_writer.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

PackageFile File(const std::string& name, const std::string& text, size_t repeat) {
    PackageFile file;
    file.name = name;
    for (size_t i = 0; i < repeat; ++i)
        file.content.insert(file.content.end(), text.begin(), text.end());
    return file;
}

std::string ReadText(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class PackbuilderDelta : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        PackageContents contents;
        contents.stub = testing::StubImage();
        contents.files = {File("setup.exe", "engine code 0123456789 ", 4000),
                          File("app\\viewer.exe", "viewer code abcdefgh ", 8000),
                          File("app\\old.txt", "gone soon", 3)};
        contents.startFile = "setup.exe";
        Write(contents, "v1.exe");
        contents.files[1].content[77777] ^= 1;  // a one-byte fix in the viewer
        contents.files[2] = File("app\\new.txt", "a new file", 3);
        Write(contents, "v2.exe");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void Write(const PackageContents& contents, const char* name) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(WritePackage(contents, bytes, error)) << error;
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    int Run(const std::string& arguments) {
        const std::string command = std::string(PD_PACKBUILDER) + " " + arguments + " > " +
                                    (folder_ / "out.txt").string() + " 2>&1";
        return std::system(command.c_str());
    }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    std::string Output() const { return ReadText(folder_ / "out.txt"); }

    fs::path folder_ = fs::temp_directory_path() / "pd_packbuilder_delta_test";
};

TEST_F(PackbuilderDelta, TheDeltaRebuildsTheNewPackagesFilesAndInspectShowsItsRecords) {
    ASSERT_EQ(Run("delta --base " + Path("v1.exe") + " --new " + Path("v2.exe") + " --out " +
                  Path("1-2.delta")),
              0)
        << Output();
    EXPECT_NE(Output().find("1 unchanged, 1 patched, 1 whole"), std::string::npos) << Output();

    PackageFiles base, target;
    std::string error;
    ASSERT_TRUE(ReadPackageFiles(Path("v1.exe"), base, error)) << error;
    ASSERT_TRUE(ReadPackageFiles(Path("v2.exe"), target, error)) << error;
    const std::unique_ptr<PackageBytes> delta = OpenFileBytes(Path("1-2.delta"));
    ASSERT_TRUE(delta);
    EXPECT_LT(delta->Size(), 2000u);  // a one-byte fix and a small new file
    test::MemoryDeltaHost host;
    for (const auto& [path, content] : base.files) host.base[path] = content;
    ASSERT_EQ(ApplyDelta(*delta, base.sha, host), nullptr);
    EXPECT_EQ(host.rebuilt.size(), target.files.size());
    for (const auto& [path, content] : target.files) EXPECT_EQ(host.rebuilt[path], content) << path;

    ASSERT_EQ(Run("inspect " + Path("1-2.delta")), 0) << Output();
    const std::string shown = Output();
    for (const std::string& line :
         {"base package sha256 " + ToHex(base.sha), "target package sha256 " + ToHex(target.sha),
          std::string("records 3"), std::string("file app\\new.txt  whole  size 30"),
          std::string("file app\\viewer.exe  patch  size 168000"),
          std::string("file setup.exe  unchanged  size 92000")})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;

    // A damaged delta: inspect says so with exit code 1.
    std::string bytes = ReadText(Path("1-2.delta"));
    bytes.resize(bytes.size() - 3);
    std::ofstream(folder_ / "cut.delta", std::ios::binary) << bytes;
    EXPECT_NE(Run("inspect " + Path("cut.delta")), 0);
    EXPECT_NE(Output().find("error: the delta is damaged"), std::string::npos) << Output();
}

TEST_F(PackbuilderDelta, WrongUseAndUnreadablePackagesFailWithoutADelta) {
    const std::string out = " --out " + Path("x.delta");
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"delta --new " + Path("v2.exe") + out, "delta needs --base"},
        {"delta --base " + Path("v1.exe") + " --new " + Path("v2.exe"), "delta needs --out"},
        {"delta --base " + Path("missing.exe") + " --new " + Path("v2.exe") + out, "missing.exe"},
        {"delta --base " + Path("junk.exe") + " --new " + Path("v2.exe") + out, "junk.exe"},
        {"delta --base " + Path("v1.exe") + " --new " + Path("v2.exe") + out + " --suffix-sort x",
         "--suffix-sort"},
    };
    std::ofstream(folder_ / "junk.exe") << "not a package";
    for (const auto& c : cases) {
        EXPECT_NE(Run(c.arguments), 0) << c.arguments;
        EXPECT_NE(Output().find(c.message), std::string::npos) << c.arguments << "\n" << Output();
        EXPECT_FALSE(fs::exists(folder_ / "x.delta")) << c.arguments;
        EXPECT_FALSE(fs::exists(folder_ / "x.delta.partial")) << c.arguments;
    }
    EXPECT_EQ(Run("delta --help"), 0);
    EXPECT_NE(Output().find("--base OLD --new NEW --out DELTA"), std::string::npos) << Output();
}

}  // namespace
}  // namespace pd
