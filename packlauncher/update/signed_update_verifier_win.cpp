#include "packlauncher/update/signed_update_verifier_win.h"

#include <utility>

#include "packlauncher/signing/update_verify_win.h"

namespace pd {

SignedUpdateVerifier::SignedUpdateVerifier(std::string keyElement, PublicationProduct product)
    : keyElement_(std::move(keyElement)), product_(std::move(product)) {
    if (!ParseUpdateKeys(keyElement_, &keys_)) keys_.clear();
}

bool SignedUpdateVerifier::VerifyInfo(const std::string& infoText, PublicationSignature* signature,
                                      std::string* reason) {
    if (signature != nullptr) *signature = PublicationSignature();
    if (!KeyEmbedded()) return true;
    SignatureFields fields;
    if (!VerifyUpdateInformation(infoText, keys_, product_, &fields, reason)) return false;
    if (signature != nullptr) {
        signature->present = true;
        signature->packageSha256 = fields.packageSha256;
        signature->keyId = fields.keyId;
        signature->sequence = fields.sequence;
        signature->expiresUtc = fields.expiresUtc;
        signature->keyChange = fields.keyChange;
        signature->publicationSha256 = fields.publicationSha256;
    }
    return true;
}

bool SignedUpdateVerifier::VerifyFile(const std::string& path, const std::string& sha256Hex,
                                      std::string* reason) {
    if (!KeyEmbedded()) return true;
    // An empty hash means no verified information file came before: refused.
    return VerifyFileSha256(path, sha256Hex, reason);
}

}  // namespace pd
