// File sizes past 2 and 4 GiB, on a sparse file (it takes no disk space).
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h:
#include <winioctl.h>

#include <string>

#include "packlauncher/support/file_size_win.h"
#include "packlauncher/support/handle_win.h"

namespace pd {
namespace {

TEST(FileSizeOf, ReadsSizesPastTwoAndFourGiB) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path =
        std::string(temp) + "pd_file_size_" + std::to_string(GetCurrentProcessId()) + ".bin";
    EXPECT_EQ(FileSizeOf(path), -1);
    {
        FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.IsOpen());
        DWORD ignored = 0;
        // Sparse where the file system knows it (an extended file on Linux is
        // sparse anyway).
        DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
        for (const int64_t size : {int64_t{3221225472}, int64_t{5368709121}}) {
            LARGE_INTEGER end;
            end.QuadPart = size;
            ASSERT_TRUE(SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN));
            ASSERT_TRUE(SetEndOfFile(file.Get()));
            FlushFileBuffers(file.Get());
            EXPECT_EQ(FileSizeOf(path), size);
        }
    }
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

}  // namespace
}  // namespace pd
