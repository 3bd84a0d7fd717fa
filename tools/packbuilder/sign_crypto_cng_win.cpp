// ECDSA P-256 with the system's cryptography (the Windows build of packbuilder).
#include "packlauncher/signing/cng_win.h"
#include "tools/packbuilder/sign_crypto.h"

namespace pd {

bool GenerateP256Key(std::string* privateKey, std::string* error) {
    return CngGenerateP256(privateKey, error);
}

bool SignP256Digest(const std::string& privateKey, const Sha256Digest& digest,
                    std::string* signature, std::string* error) {
    return CngSignP256(privateKey, digest, signature, error);
}

bool VerifyP256Digest(const std::string& publicKey, const Sha256Digest& digest,
                      const std::string& signature) {
    return CngVerifyP256(publicKey, digest, signature);
}

}  // namespace pd
