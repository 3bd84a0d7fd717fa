// The agent's checks of a signed update, with the system's cryptography (CNG).
// An agent whose package carries an update key runs both before it asks,
// shuts anything down or starts the engine, and refuses the update when
// either fails; it never falls back to an unsigned update.
#pragma once

#include <string>

namespace pd {

// Checks the [Signature] section of the update information file at
// `infoFilePath` against `publicKeyHex` (128 hex digits, X || Y): the
// signature must be P-256 ECDSA over the signed message of the file's keys as
// the agent reads them. On success hands back the signed package hash (lower
// case); on failure sets `reason` ("the update information is not signed", ...).
bool VerifyUpdateInformation(const std::string& infoFilePath, const std::string& publicKeyHex,
                             std::string* packageSha256Hex, std::string* reason);

// True when the SHA-256 of the file at `path` equals `expectedHex` (either case).
bool VerifyFileSha256(const std::string& path, const std::string& expectedHex,
                      std::string* reason);

}  // namespace pd
