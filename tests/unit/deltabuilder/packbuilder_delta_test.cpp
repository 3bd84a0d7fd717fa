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
#include "packlauncher/delta/delta_reader.h"
#include "packlauncher/package/unpack_files_std.h"
#include "packlauncher/signing/delta_listing.h"
#include "packlauncher/support/ini_text.h"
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

// publish --delta-from: the delta beside the information file, listed with
// the base's hash, its size and hash and the file set's hash; the same base
// twice is one delta; the package itself as a base is refused with no file.
TEST_F(PackbuilderDelta, PublishWritesChecksAndListsOneDeltaPerEarlierPackage) {
    const std::string publish = "publish --package " + Path("v2.exe") + " --version 2 --url " +
                                "http://example.com/u --out " + Path("v2.info");
    ASSERT_EQ(Run(publish + " --delta-from " + Path("v1.exe") + " --delta-from " + Path("v1.exe")),
              0)
        << Output();
    PackageFiles base, target;
    std::string error;
    ASSERT_TRUE(ReadPackageFiles(Path("v1.exe"), base, error)) << error;
    ASSERT_TRUE(ReadPackageFiles(Path("v2.exe"), target, error)) << error;
    const IniText info(ReadText(Path("v2.info")));
    DeltaListing listing;
    ASSERT_TRUE(ParseDeltaListing(info.Text("Deltas", "Delta1"), &listing)) << ReadText(Path("v2.info"));
    EXPECT_TRUE(info.Text("Deltas", "Delta2").empty());
    EXPECT_EQ(listing.baseSha256, ToHex(base.sha));
    EXPECT_EQ(listing.file, "v2.from-" + ToHex(base.sha).substr(0, 16) + ".delta");
    const std::string delta = ReadText(folder_ / listing.file);
    EXPECT_EQ(listing.size, delta.size());
    EXPECT_EQ(listing.sha256, ToHex(Sha256Of(delta)));

    test::MemoryDeltaHost host;
    for (const auto& [path, content] : base.files) host.base[path] = content;
    const MemoryPackageBytes bytes(std::vector<uint8_t>(delta.begin(), delta.end()));
    ASSERT_EQ(ApplyDelta(bytes, base.sha, host), nullptr);
    DeltaHeader header;
    ASSERT_EQ(ReadDeltaHeader(bytes, header), nullptr);
    EXPECT_EQ(listing.fileSetSha256, ToHex(header.fileSet));
    EXPECT_EQ(header.targetPackage, target.sha);
    std::string startEntry;
    std::vector<uint8_t> image;
    ASSERT_EQ(ReadDeltaDescription(bytes, header, startEntry, image), nullptr);
    EXPECT_EQ(startEntry, "setup.exe*");  // as the record holds it
    TGFileInfo described;
    described.Load(MemoryPackageBytes(image));
    TGFileInfo real;
    const std::string v2 = ReadText(Path("v2.exe"));
    real.Load(MemoryPackageBytes(std::vector<uint8_t>(v2.begin(), v2.end())));
    EXPECT_TRUE(described.Trailer().HasMagic());
    EXPECT_EQ(described.FilesCount(), real.FilesCount());
    EXPECT_EQ(described.HeaderString(2), real.HeaderString(2));

    fs::remove(Path("v2.info"));
    EXPECT_NE(Run(publish + " --delta-from " + Path("v2.exe")), 0);
    EXPECT_NE(Output().find("is the published package itself"), std::string::npos) << Output();
    EXPECT_FALSE(fs::exists(Path("v2.info")));
}

TEST(DeltaListingTest, MalformedLinesAreRefusedWhole) {
    const std::string hash(64, 'a');
    const std::string good = hash + ",app.from-1.delta,1234," + hash + "," + hash;
    DeltaListing listing;
    ASSERT_TRUE(ParseDeltaListing(good, &listing));
    EXPECT_EQ(DeltaListingText(listing), good);
    for (const std::string& bad :
         {hash + ",app.delta,1234," + hash,                        // four fields
          good + ",x",                                              // six
          hash.substr(1) + ",app.delta,1234," + hash + "," + hash,  // short hash
          hash + ",..\\x.delta,1234," + hash + "," + hash,          // a folder
          hash + ",a/b.delta,1234," + hash + "," + hash,
          hash + ",app.delta,0," + hash + "," + hash,  // no bytes
          hash + ",app.delta,12x," + hash + "," + hash,
          hash + ",app.delta,-1," + hash + "," + hash, std::string()}) {
        EXPECT_FALSE(ParseDeltaListing(bad, &listing)) << bad;
    }
}

}  // namespace
}  // namespace pd
