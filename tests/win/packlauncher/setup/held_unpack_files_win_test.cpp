// The unpacked files held until the engine has exited: nobody may write,
// rename or delete a held file or rename its folders, the engine can still
// be started from it and read, and bytes that are not the ones written are
// never taken as held.
#include <gtest/gtest.h>

#include <string>

#include "packlauncher/setup/held_unpack_files_win.h"
#include "setup_run_win_test_support.h"

namespace pd {
namespace {

using testing::ScratchFolder;

// Writes one record as the unpacker does: begin, append, finish.
void WriteRecord(HeldUnpackFiles& files, const std::string& path, const std::string& content) {
    bool existed = false;
    ASSERT_TRUE(files.BeginFile(path, existed));
    const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
    ASSERT_EQ(files.Append(path, bytes, content.size()), content.size());
    files.FinishFile(path);
}

TEST(HeldUnpackFiles, AHeldFileAndItsFoldersCannotBeChangedButCanBeReadAndStarted) {
    const ScratchFolder root("held");
    const std::string engine = root / "sub\\engine.exe";
    HeldUnpackFiles files(root.path());
    {
        // A real program, so that starting it from the held file is shown.
        char self[MAX_PATH] = {};
        GetSystemDirectoryA(self, MAX_PATH);
        WriteRecord(files, engine, testing::ReadText(std::string(self) + "\\cmd.exe"));
    }
    ASSERT_TRUE(files.Holds(engine));
    EXPECT_EQ(files.FirstUnheldFile(), "");

    const std::string other = root / "other.exe";
    ASSERT_TRUE(CopyFileA(engine.c_str(), other.c_str(), FALSE)) << "a reader copies it";
    const struct {
        const char* what;
        bool done;
    } attempts[] = {
        {"opened for writing",
         [&] {
             HANDLE file = CreateFileA(engine.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
             if (file == INVALID_HANDLE_VALUE) return false;
             CloseHandle(file);
             return true;
         }()},
        {"renamed", MoveFileExA(engine.c_str(), (engine + ".old").c_str(), 0) != FALSE},
        {"deleted", DeleteFileA(engine.c_str()) != FALSE},
        {"replaced",
         MoveFileExA(other.c_str(), engine.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE},
        {"its folder renamed",
         MoveFileExA((root / "sub").c_str(), (root / "sub2").c_str(), 0) != FALSE},
        {"the target folder renamed",
         MoveFileExA(root.path().c_str(), (root.path() + "_moved").c_str(), 0) != FALSE},
    };
    for (const auto& attempt : attempts) EXPECT_FALSE(attempt.done) << attempt.what;

    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    char line[] = "engine.exe /c exit 7";
    ASSERT_TRUE(CreateProcessA(engine.c_str(), line, nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &startup, &process))
        << GetLastError();
    WaitForSingleObject(process.hProcess, 30000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 7u);

    files.ReleaseAll();
    EXPECT_TRUE(DeleteFileA(engine.c_str()));
}

// Bytes that lay there before the unpacker appended its own, and a file that
// another handle keeps open for writing, are not held: nothing may start.
TEST(HeldUnpackFiles, BytesOtherThanTheWrittenOnesAreNeverHeld) {
    const ScratchFolder root("held_not");
    HeldUnpackFiles files(root.path());
    const std::string planted = root / "planted.dll";
    {
        HANDLE file =
            CreateFileA(planted.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, "evil", 4, &written, nullptr);
        CloseHandle(file);
    }
    WriteRecord(files, planted, "good");
    EXPECT_FALSE(files.Holds(planted));

    const std::string busy = root / "busy.exe";
    WriteRecord(files, busy, "first");
    ASSERT_TRUE(files.Holds(busy));
    files.ReleaseAll();
    HANDLE writer = CreateFileA(busy.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    HeldUnpackFiles again(root.path());
    // The file's writer is another handle: it cannot be held for reading only.
    bool existed = false;
    again.BeginFile(busy, existed);
    again.FinishFile(busy);
    EXPECT_FALSE(again.Holds(busy));
    EXPECT_EQ(again.FirstUnheldFile(), busy);
    CloseHandle(writer);
}

}  // namespace
}  // namespace pd
