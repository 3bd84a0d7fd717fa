// The agent's checks of a signed update, with the system's cryptography (CNG).
// An agent whose package carries an update key runs both before it asks,
// shuts anything down or starts the engine, and refuses the update when
// either fails; it never falls back to an unsigned update.
#pragma once

#include <string>
#include <vector>

#include "packlauncher/signing/update_signature.h"

namespace pd {

// Checks the bytes of an update information file against the agent's keys
// (each 128 hex digits, X || Y) and its product: see update_signature.h. On
// success hands back the signed fields; on failure sets `reason` ("the update
// information is not signed", ...).
bool VerifyUpdateInformation(const std::string& infoText, const std::vector<std::string>& keys,
                             const PublicationProduct& product, SignatureFields* fields,
                             std::string* reason);

// True when the SHA-256 of the file at `path` equals `expectedHex` (either case).
bool VerifyFileSha256(const std::string& path, const std::string& expectedHex, std::string* reason);

}  // namespace pd
