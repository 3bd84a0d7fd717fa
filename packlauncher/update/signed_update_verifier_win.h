// The agent's verifier of update publications. Without an update key in the
// agent's package it accepts everything, exactly as an agent that knows
// nothing of signatures; with one or two keys it accepts only an information
// file signed by one of them for this product, and then only the package (or
// inform file) whose SHA-256 the signature names. It never falls back to an
// unsigned update; a key element that holds no valid key refuses everything.
#pragma once

#include <string>
#include <vector>

#include "packlauncher/signing/update_signature.h"
#include "packlauncher/update/update_host.h"

namespace pd {

class SignedUpdateVerifier : public UpdateVerifier {
public:
    // `keyElement`: the package's key element ("" for none); `product`: the
    // agent's own token and information file name.
    SignedUpdateVerifier(std::string keyElement, PublicationProduct product);

    bool KeyEmbedded() const { return !keyElement_.empty(); }

    bool VerifyInfo(const std::string& infoText, PublicationSignature* signature,
                    std::string* reason) override;
    bool VerifyFile(const std::string& path, const std::string& sha256Hex,
                    std::string* reason) override;

private:
    std::string keyElement_;
    std::vector<std::string> keys_;  // empty when the element is damaged
    PublicationProduct product_;
};

}  // namespace pd
