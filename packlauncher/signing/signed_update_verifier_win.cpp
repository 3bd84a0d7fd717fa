#include "packlauncher/signing/signed_update_verifier_win.h"

#include <utility>

#include "packlauncher/signing/update_verify_win.h"

namespace pd {

SignedUpdateVerifier::SignedUpdateVerifier(std::string publicKeyHex)
    : publicKeyHex_(std::move(publicKeyHex)) {}

bool SignedUpdateVerifier::VerifyInfo(const std::string& infoPath, std::string* packageSha256Hex,
                                      std::string* reason) {
    if (packageSha256Hex != nullptr) packageSha256Hex->clear();
    if (!KeyEmbedded()) return true;
    std::string hash;
    if (!VerifyUpdateInformation(infoPath, publicKeyHex_, &hash, reason)) return false;
    if (packageSha256Hex != nullptr) *packageSha256Hex = hash;
    return true;
}

bool SignedUpdateVerifier::VerifyFile(const std::string& path, const std::string& sha256Hex,
                                      std::string* reason) {
    if (!KeyEmbedded()) return true;
    // An empty hash means no verified information file came before: refused.
    return VerifyFileSha256(path, sha256Hex, reason);
}

}  // namespace pd
