#include "packlauncher/setup/pinned_package_win.h"

#include <windows.h>

#include "packlauncher/signing/file_sha256_win.h"
#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/support/held_files_win.h"

namespace pd {

std::string HeldFileSha256(const std::string& path) {
    const FileHandle file(OpenFileForReading(path, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
    Sha256Digest digest = {};
    if (!file.IsOpen() || !Sha256OfOpenFile(file.Get(), &digest)) return {};
    return ToHex(digest);
}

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
