// The key and signature operations behind packbuilder's signing: OpenSSL
// (libcrypto) in the Linux build, the system's cryptography (CNG) in the
// Windows build. Keys and signatures are raw bytes:
//   public key  64 bytes X || Y        private key  96 bytes X || Y || d
//   signature   64 bytes r || s        (every number 32 bytes, big-endian)
#pragma once

#include <string>

#include "packlauncher/signing/sha256.h"

namespace pd {

// A new ECDSA P-256 key pair.
bool GenerateP256Key(std::string* privateKey, std::string* error);

// Signs the digest; false when the private key is not a valid P-256 key (its
// public half must belong to d).
bool SignP256Digest(const std::string& privateKey, const Sha256Digest& digest,
                    std::string* signature, std::string* error);

// True when `signature` is a valid signature of the digest under `publicKey`.
bool VerifyP256Digest(const std::string& publicKey, const Sha256Digest& digest,
                      const std::string& signature);

}  // namespace pd
