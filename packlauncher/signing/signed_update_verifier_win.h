// The agent's verifier of update publications. Without an update key in the
// agent's package it accepts everything, exactly as an agent that knows
// nothing of signatures; with a key it accepts only an information file signed
// by that key and then only the package (or inform file) whose SHA-256 the
// signature names. It never falls back to an unsigned update.
#pragma once

#include <string>

#include "packlauncher/update/update_host.h"

namespace pd {

class SignedUpdateVerifier : public UpdateVerifier {
public:
    // `publicKeyHex`: the 128 hex digits of the embedded key, "" for none.
    explicit SignedUpdateVerifier(std::string publicKeyHex);

    bool KeyEmbedded() const { return !publicKeyHex_.empty(); }

    bool VerifyInfo(const std::string& infoPath, std::string* packageSha256Hex,
                    std::string* reason) override;
    bool VerifyFile(const std::string& path, const std::string& sha256Hex,
                    std::string* reason) override;

private:
    std::string publicKeyHex_;
};

}  // namespace pd
