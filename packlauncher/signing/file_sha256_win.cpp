#include "packlauncher/signing/file_sha256_win.h"

#include <vector>

namespace pd {

bool Sha256OfOpenFile(HANDLE file, Sha256Digest* digest) {
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    Sha256 hash;
    std::vector<uint8_t> buffer(256 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            return false;
        }
        if (got == 0) break;
        hash.Update(buffer.data(), got);
    }
    *digest = hash.Finish();
    return true;
}

}  // namespace pd
