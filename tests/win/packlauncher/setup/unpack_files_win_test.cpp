// The unpacker's files on Windows: joined paths, folders made on the way,
// appended content, DOS date-times in local time, error texts.
#include <gtest/gtest.h>

#include <string>

#include "packlauncher/setup/unpack_host_win.h"
#include "setup_run_win_test_support.h"

namespace pd {
namespace {

using testing::ScratchFolder;

TEST(Win32UnpackFiles, JoinsWithOneBackslash) {
    Win32UnpackFiles files;
    EXPECT_EQ("C:\\T\\a\\b.txt", files.JoinPath("C:\\T", "a\\b.txt"));
    EXPECT_EQ("C:\\T\\b.txt", files.JoinPath("C:\\T\\", "b.txt"));
}

TEST(Win32UnpackFiles, AppendMakesTheFoldersAndAddsToTheEnd) {
    const ScratchFolder folder("append");
    Win32UnpackFiles files;
    const std::string path = files.JoinPath(folder.path(), "deep\\er\\file.bin");
    const uint8_t first[] = {'a', 'b', 'c'};
    const uint8_t second[] = {'d', 'e'};
    EXPECT_EQ(3u, files.Append(path, first, sizeof first));
    EXPECT_EQ(2u, files.Append(path, second, sizeof second));
    EXPECT_EQ(0u, files.Append(path, second, 0));
    EXPECT_EQ("abcde", testing::ReadText(path));
    EXPECT_EQ(5u, files.FileSize(path));
    EXPECT_GT(files.FreeBytes(path), 0u);

    EXPECT_TRUE(files.CreateFolders(folder / "x\\y\\z"));
    EXPECT_TRUE(files.Exists(folder / "x\\y\\z"));
    EXPECT_TRUE(files.Remove(path));
    EXPECT_FALSE(files.Exists(path));
}

TEST(Win32UnpackFiles, DosDateTimeIsLocalTime) {
    const ScratchFolder folder("dates");
    Win32UnpackFiles files;
    const std::string path = folder / "dated.txt";
    const uint8_t byte = 'x';
    ASSERT_EQ(1u, files.Append(path, &byte, 1));
    // 15 March 2021, 13:45:30 (local)
    const uint32_t dosDateTime = (41u << 9 | 3u << 5 | 15u) << 16 | (13u << 11 | 45u << 5 | 15u);
    ASSERT_TRUE(files.SetDosDateTime(path, dosDateTime));
    EXPECT_EQ(dosDateTime, files.DosDateTime(path));

    // The file's own (UTC) time, turned to local time, shows the same clock time.
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    FILETIME local = {};
    SYSTEMTIME clock = {};
    ASSERT_TRUE(FileTimeToLocalFileTime(&data.ftLastWriteTime, &local));
    ASSERT_TRUE(FileTimeToSystemTime(&local, &clock));
    EXPECT_EQ(2021, clock.wYear);
    EXPECT_EQ(3, clock.wMonth);
    EXPECT_EQ(15, clock.wDay);
    EXPECT_EQ(13, clock.wHour);
    EXPECT_EQ(45, clock.wMinute);
    EXPECT_EQ(30, clock.wSecond);
}

// A record goes through one open file: BeginFile answers whether it was there,
// the pieces, the date and the size use the open file, and another program may
// read it meanwhile but not delete it.
TEST(Win32UnpackFiles, ARecordIsWrittenThroughTheFileBeginFileOpened) {
    const ScratchFolder folder("record");
    Win32UnpackFiles files;
    const std::string path = files.JoinPath(folder.path(), "sub\\dir\\record.bin");
    const uint8_t piece[] = {'p', 'q', 'r'};
    const uint32_t dosDateTime = (42u << 9 | 7u << 5 | 1u) << 16 | (8u << 11 | 30u << 5);
    for (const bool expectExisted : {false, true}) {
        SCOPED_TRACE(expectExisted);
        bool existed = !expectExisted;
        ASSERT_TRUE(files.BeginFile(path, existed));
        EXPECT_EQ(expectExisted, existed);
        EXPECT_EQ(3u, files.Append(path, piece, sizeof piece));
        EXPECT_EQ(3u, files.Append(path, piece, sizeof piece));
        EXPECT_EQ(expectExisted ? 12u : 6u, files.FileSize(path));
        ASSERT_TRUE(files.SetDosDateTime(path, dosDateTime));
        EXPECT_FALSE(DeleteFileA(path.c_str())) << "the record's file is open";
        files.FinishFile(path);
    }
    EXPECT_EQ("pqrpqrpqrpqr", testing::ReadText(path));
    EXPECT_EQ(dosDateTime, files.DosDateTime(path));
    EXPECT_TRUE(files.Remove(path));
}

// Folder creation is a loop: a name of 20,000 parts fails (Windows cannot
// use it) instead of exhausting the stack.
TEST(Win32UnpackFiles, AFolderOfTwentyThousandLevelsFailsWithoutACrash) {
    const ScratchFolder folder("deep");
    Win32UnpackFiles files;
    std::string deep = folder.path();
    for (int32_t level = 0; level < 20000; ++level) deep += "\\d";
    EXPECT_FALSE(files.CreateFolders(deep));
    EXPECT_TRUE(files.CreateFolders(folder / "a\\b\\c"));
    EXPECT_TRUE(files.Exists(folder / "a\\b\\c"));
}

TEST(Win32UnpackFiles, AFailureLeavesTheSystemsText) {
    const ScratchFolder folder("failure");
    Win32UnpackFiles files;
    EXPECT_FALSE(files.Remove(folder / "missing.txt"));
    EXPECT_EQ(ErrorCodeText(ERROR_FILE_NOT_FOUND), files.LastErrorText());
    EXPECT_FALSE(files.LastErrorText().empty());
    EXPECT_EQ(nullptr, files.OpenRead(folder / "missing.txt"));
}

}  // namespace
}  // namespace pd
