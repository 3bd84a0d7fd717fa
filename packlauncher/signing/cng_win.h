// The system's cryptography (CNG) for signed updates: SHA-256 and ECDSA P-256.
// bcrypt.dll is loaded by name from the system folder on first use, so the
// programs import no library beyond the stock ones.
#pragma once

#include <string>

#include "packlauncher/signing/sha256.h"

namespace pd {

// False with a reason when the system has no usable CNG.
bool CngAvailable(std::string* reason);

// SHA-256 of bytes, and of a file read in chunks.
bool CngSha256(const std::string& bytes, Sha256Digest* digest, std::string* reason);
bool CngSha256File(const std::string& path, Sha256Digest* digest, std::string* reason);

// ECDSA P-256 over a 32-byte digest. `publicKey` is 64 bytes X || Y,
// `privateKey` 96 bytes X || Y || d, `signature` 64 bytes r || s.
bool CngVerifyP256(const std::string& publicKey, const Sha256Digest& digest,
                   const std::string& signature);
bool CngSignP256(const std::string& privateKey, const Sha256Digest& digest,
                 std::string* signature, std::string* reason);
// A new key pair: 96 bytes X || Y || d.
bool CngGenerateP256(std::string* privateKey, std::string* reason);

}  // namespace pd
