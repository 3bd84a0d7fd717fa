// Signing of update information files for agents that carry an update key:
// key files, the [Signature] section, and the publisher's own check of a
// signed file (see packlauncher/signing/update_signature.h for the message).
//
// Key files are text: lines starting with "#" are comments, the first other
// line is the key in hex. NAME.public holds 128 hex digits (X || Y), the text
// given to `packbuilder build --update-key`; NAME.private holds 192 (X || Y || d)
// and stays with the publisher.
#pragma once

#include <string>

#include "packlauncher/signing/sha256.h"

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

// Adds (or replaces) the [Signature] section of the update information file:
// the SHA-256 of `packagePath` (the update package, or the inform file of an
// inform publication) and the signature of the file's deciding keys. The file
// is replaced through a temporary file beside it.
bool SignInformationFile(const std::string& infoFilePath, const std::string& packagePath,
                         const std::string& privateKeyHex, std::string* error);

// The check an agent makes, for the publisher: the signature of the file under
// `publicKeyHex` and, when `packagePath` is not empty, the package's hash.
bool CheckInformationFile(const std::string& infoFilePath, const std::string& packagePath,
                          const std::string& publicKeyHex, std::string* reason);

}  // namespace pd
