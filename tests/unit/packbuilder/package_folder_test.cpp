// Packing real folders: links to files and folders, link loops, names that
// differ only in case, and the start file named with "/".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/packbuilder/packbuilder_test_support.h"
#include "tools/packbuilder/package_folder.h"

namespace pd {
namespace {

using namespace pd::test;

class PackageFolderTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        app_ = root_ / "app";
        fs::create_directories(app_);
    }

    // Windows makes links only with a privilege (or in developer mode).
    bool CanMakeLinks() {
        std::error_code code;
        fs::create_symlink("nowhere", root_ / "probe", code);
        return !code;
    }

    // Folders on Windows ignore case: names cannot clash there.
    bool FoldersKeepCase() {
        WriteAll(root_ / "case.probe", {});
        const bool keep = !fs::exists(root_ / "CASE.PROBE");
        fs::remove(root_ / "case.probe");
        return keep;
    }

    std::vector<std::string> Names(const std::vector<PackageFile>& files) {
        std::vector<std::string> names;
        for (const PackageFile& file : files) names.push_back(file.name);
        return names;
    }

    // Collects app_ and writes it as a package; the error of either step.
    std::string Build(const std::string& startFile) {
        PackageContents contents;
        contents.stub = StubImage();
        std::string error;
        if (!CollectFolder(app_.string(), contents.files, error)) return error;
        contents.startFile = startFile;
        FileVolumeSink sink((root_ / "pkg.exe").string(), false);
        WritePackageTo(contents, sink, error);
        return error;
    }

    fs::path app_;
};

TEST_F(PackageFolderTest, LinksArePackedUnderTheirOwnNamesWithTheContentTheyPointTo) {
    if (!CanMakeLinks()) GTEST_SKIP() << "no links on this system";
    fs::remove(root_ / "probe");
    fs::create_directories(root_ / "elsewhere" / "inc" / "sys");
    WriteAll(root_ / "elsewhere" / "inc" / "stdio.h", TextLike(300, 1));
    WriteAll(root_ / "elsewhere" / "inc" / "sys" / "types.h", TextLike(200, 2));
    WriteAll(root_ / "elsewhere" / "lib.dll", Random(5000, 3));
    fs::create_directories(app_ / "bin");
    fs::create_symlink("../../elsewhere/lib.dll", app_ / "bin" / "renamed.dll");
    fs::create_directory_symlink(root_ / "elsewhere" / "inc", app_ / "include");
    WriteAll(app_ / "main.exe", Random(100, 4));

    std::vector<PackageFile> files;
    std::string error;
    ASSERT_TRUE(CollectFolder(app_.string(), files, error)) << error;
    EXPECT_EQ(Names(files), (std::vector<std::string>{"bin\\renamed.dll", "include\\stdio.h",
                                                      "include\\sys\\types.h", "main.exe"}));
    EXPECT_EQ(files[0].sourceSize, 5000u);

    ASSERT_EQ(Build("include/sys/types.h"), "");
    const UnpackResult result = Unpack(root_ / "pkg.exe");
    EXPECT_EQ(result.error, UnpackError::None);
    EXPECT_EQ(result.startEntry.rfind("include\\sys\\types.h", 0), 0u) << result.startEntry;
    EXPECT_EQ(ReadAll(root_ / "target" / "bin" / "renamed.dll"),
              ReadAll(root_ / "elsewhere" / "lib.dll"));
    EXPECT_EQ(ReadAll(root_ / "target" / "include" / "stdio.h"),
              ReadAll(root_ / "elsewhere" / "inc" / "stdio.h"));
}

TEST_F(PackageFolderTest, LinkLoopsAndLinksToNothingAreRefusedByName) {
    if (!CanMakeLinks()) GTEST_SKIP() << "no links on this system";
    fs::remove(root_ / "probe");
    fs::create_directories(app_ / "a" / "b");
    WriteAll(app_ / "a" / "b" / "x.txt", TextLike(10, 1));
    // Two links to the same folder are no loop: it is packed twice.
    fs::create_directory_symlink(app_ / "a" / "b", app_ / "twin");
    std::vector<PackageFile> files;
    std::string error;
    ASSERT_TRUE(CollectFolder(app_.string(), files, error)) << error;
    EXPECT_EQ(Names(files), (std::vector<std::string>{"a\\b\\x.txt", "twin\\x.txt"}));

    struct Case {
        const char* what;
        fs::path link;
        fs::path target;
        bool folder;
        std::string expected;
    };
    const Case cases[] = {
        {"link to a folder above it", app_ / "a" / "b" / "up", "..", true,
         "The folder link \"a\\b\\up\" leads back to \"a\", which holds it"},
        {"link to the packed folder", app_ / "a" / "root", app_, true,
         "The folder link \"a\\root\" leads back to \"" + app_.string() + "\""},
        {"link to itself", app_ / "self", "self", false, "\"self\" is a link to \"self\""},
        {"link to nothing", app_ / "a" / "gone.dll", "../../missing.dll", false,
         "\"a\\gone.dll\" is a link to \"../../missing.dll\", which does not exist."},
    };
    for (const Case& c : cases) {
        if (c.folder) {
            fs::create_directory_symlink(c.target, c.link);
        } else {
            fs::create_symlink(c.target, c.link);
        }
        EXPECT_FALSE(CollectFolder(app_.string(), files, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(files.empty()) << c.what;
        fs::remove(c.link);
    }
}

TEST_F(PackageFolderTest, EveryCaseClashIsNamedInOneMessage) {
    if (!FoldersKeepCase()) GTEST_SKIP() << "folders ignore case on this system";
    for (const char* name : {"Readme.txt", "README.TXT", "readme.txt", "lib/A.dll", "lib/a.dll",
                             "Lib/b.dll", "unique.txt"}) {
        fs::create_directories((app_ / name).parent_path());
        WriteAll(app_ / name, TextLike(10, 1));
    }
    const std::string error = Build("");
    EXPECT_NE(error.find("3 file name(s) clash"), std::string::npos) << error;
    for (const char* pair : {"\"lib\\A.dll\" and \"lib\\a.dll\"",
                             "\"README.TXT\" and \"Readme.txt\"",
                             "\"README.TXT\" and \"readme.txt\""}) {
        EXPECT_NE(error.find(pair), std::string::npos) << pair << " in " << error;
    }
    // Folders that differ in case become one folder, which is no clash.
    EXPECT_EQ(error.find("b.dll"), std::string::npos) << error;
    EXPECT_EQ(error.find("unique.txt"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(root_ / "pkg.exe"));
}

TEST_F(PackageFolderTest, StartFileIsFoundWithEitherSlash) {
    fs::create_directories(app_ / "include" / "sys");
    WriteAll(app_ / "include" / "sys" / "Stdio.h", TextLike(10, 1));
    for (const char* start : {"include/sys/stdio.h", "include\\sys\\Stdio.h", "include/sys\\stdio.h"}) {
        EXPECT_EQ(Build(start), "") << start;
    }
    EXPECT_NE(Build("include/stdio.h").find("is not in the package"), std::string::npos);
    EXPECT_NE(Build("../include/sys/stdio.h").find("is not in the package"), std::string::npos);
}

}  // namespace
}  // namespace pd
