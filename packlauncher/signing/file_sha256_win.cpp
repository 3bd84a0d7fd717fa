#include "packlauncher/signing/file_sha256_win.h"

#include <memory>

namespace pd {

bool Sha256OfOpenFile(HANDLE file, Sha256Digest* digest) {
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return false;
    // Pieces of up to 256 KB, but no bigger than the file, and the buffer
    // not cleared first: the setup run hashes thousands of small files this
    // way, each with a buffer of its own.
    DWORD piece = 256 * 1024;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && size.QuadPart < piece)
        piece = size.QuadPart > 0 ? static_cast<DWORD>(size.QuadPart) : 1;
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[piece]);
    Sha256 hash;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer.get(), piece, &got, nullptr)) return false;
        if (got == 0) break;
        hash.Update(buffer.get(), got);
    }
    *digest = hash.Finish();
    return true;
}

}  // namespace pd
