#include "packlauncher/signing/update_verify_win.h"

#include <windows.h>

#include "packlauncher/signing/cng_win.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

void Say(std::string* reason, const std::string& text) {
    if (reason) *reason = text;
}

}  // namespace

bool VerifyUpdateInformation(const std::string& infoText, const std::vector<std::string>& keys,
                             const PublicationProduct& product, SignatureFields* fields,
                             std::string* reason) {
    if (keys.empty()) {
        Say(reason, "the update key of this agent is not valid");
        return false;
    }
    if (!CngAvailable(reason)) return false;
    return VerifyPublicationText(infoText, keys, product, &CngVerifyP256, fields, reason);
}

bool VerifyFileSha256(const std::string& path, const std::string& expectedHex,
                      std::string* reason) {
    if (!IsSha256Hex(expectedHex)) {
        Say(reason, "no valid SHA-256 to check the download against");
        return false;
    }
    Sha256Digest digest;
    if (!CngSha256File(path, &digest, reason)) return false;
    if (ToHex(digest) != SUB::Lower(expectedHex)) {
        Say(reason, "the SHA-256 of " + path + " differs from the signed one");
        return false;
    }
    return true;
}

}  // namespace pd
