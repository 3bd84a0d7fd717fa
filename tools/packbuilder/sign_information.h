// Signing of update information files for agents that carry an update key:
// key files, the [Signature] section, and the publisher's own check of a
// signed file (see packlauncher/signing/update_signature.h for the message).
//
// Key files are text: lines starting with "#" are comments, the first other
// line is the key in hex. NAME.public holds 128 hex digits (X || Y), the text
// given to `packbuilder build --update-key`; NAME.private holds 192 (X || Y || d)
// and stays with the publisher.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/signing/sha256.h"
#include "packlauncher/signing/update_signature.h"

namespace pd {

// The key of a key file, lower case; false with `error` when the file cannot
// be read or holds no key of the expected length.
bool ReadPublicKeyFile(const std::string& path, std::string* hex, std::string* error);
bool ReadPrivateKeyFile(const std::string& path, std::string* hex, std::string* error);

// The public half (128 hex digits) of a private key's 192.
std::string PublicKeyOfPrivate(const std::string& privateKeyHex);

// Makes a key pair and writes NAME.private (readable by its owner alone from
// its creation on) and NAME.public. Never replaces a file: false with `error`
// when either is already there.
bool WriteNewKeyPair(const std::string& name, std::string* error);

// The SHA-256 of a file's bytes.
bool Sha256OfFile(const std::string& path, Sha256Digest* digest, std::string* error);

// What a publisher chooses when signing.
// What the publisher allowed for a package whose agents will not carry the
// signing key: signing with it refuses such a package unless told.
struct KeyChangeConsent {
    // --allow-key-change: the package's agents carry another key.
    bool toAnotherKey = false;
    // --end-signed-updates: the package's agents carry no key at all and so
    // accept any update information, signed or not.
    bool toNoKey = false;
};

struct SigningChoices {
    uint64_t sequence = 0;       // above every earlier publication of the product
    int64_t expiresUtc = 0;      // seconds since 1970 UTC
    bool keyChange = false;      // the update may drop the signing key
    PublicationProduct product;  // the package token and the information file name
};

// Adds (or replaces) the [Signature] section of the update information file:
// the signature of every byte before it, of `choices` and of the SHA-256 of
// `packagePath` (the update package, or the inform file of an inform
// publication). The file is replaced through a temporary file beside it.
bool SignInformationFile(const std::string& infoFilePath, const std::string& packagePath,
                         const std::string& privateKeyHex, const SigningChoices& choices,
                         std::string* error);

// The check an agent makes, for the publisher: the signature of the file under
// `publicKeyHex` for `product` and, when `packagePath` is not empty, the
// package's hash. `nowUtc` is compared with the expiry.
bool CheckInformationFile(const std::string& infoFilePath, const std::string& packagePath,
                          const std::string& publicKeyHex, const PublicationProduct& product,
                          int64_t nowUtc, std::string* reason);

}  // namespace pd
