#include "packlauncher/setup/pinned_package_win.h"

#include <windows.h>

#include <vector>

#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/support/held_files_win.h"

namespace pd {

namespace {

// The SHA-256 of the held file, read through the holding handle; "" when it
// cannot be read.
std::string HeldFileSha256(const std::string& path) {
    const FileHandle file(OpenFileForReading(path, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
    if (!file.IsOpen()) return {};
    Sha256 hash;
    std::vector<uint8_t> buffer(256 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                      nullptr)) {
            return {};
        }
        if (got == 0) break;
        hash.Update(buffer.data(), got);
    }
    return ToHex(hash.Finish());
}

}  // namespace

bool HoldPinnedPackage(const std::string& path, const std::string& pinnedHex) {
    if (!HoldFile(path)) return false;
    if (pinnedHex.empty()) return true;
    std::string pinned;
    std::string found;
    // Both through FromHex, so that letter case does not matter and a pin
    // that is no hash matches nothing.
    if (FromHex(pinnedHex, &pinned) && pinned.size() == 32 &&
        FromHex(HeldFileSha256(path), &found) && found == pinned) {
        return true;
    }
    ReleaseHeldFile(path);
    return false;
}

}  // namespace pd
