// The SHA-256 of an open file: read from its start whatever the handle's
// position, whole for sizes around its 256 KB pieces.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "packlauncher/signing/file_sha256_win.h"

namespace pd {
namespace {

TEST(Sha256OfOpenFile, HashesTheWholeFileFromItsStart) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "pd_file_sha256_test.bin";
    for (const size_t size : {size_t{0}, size_t{1}, size_t{20 * 1024}, size_t{256 * 1024} - 1,
                              size_t{256 * 1024}, size_t{256 * 1024} + 1, size_t{600 * 1024}}) {
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 131 + i / 997);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, content.data(), static_cast<DWORD>(size), &written, nullptr));
        ASSERT_EQ(written, size);
        // The handle is left at the end, as after writing.
        Sha256Digest digest{};
        EXPECT_TRUE(Sha256OfOpenFile(file, &digest)) << size;
        EXPECT_EQ(ToHex(digest), ToHex(Sha256Of(content))) << size;
        CloseHandle(file);
    }
    DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace pd
