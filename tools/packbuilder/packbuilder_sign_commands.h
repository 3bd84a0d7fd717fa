// packbuilder's commands for signed updates: keygen, sign and verify.
#pragma once

#include <cstdint>
#include <string>

#include "tools/packbuilder/packbuilder_commands.h"
#include "tools/packbuilder/sign_information.h"

namespace pd {

int KeygenCommand(const Words& words);
int SignCommand(const Words& words);
int VerifyCommand(const Words& words);

// The text given to --update-key: a public key file, or the 128 hex digits
// themselves. False with `error` set when it is neither.
bool UpdateKeyOption(const std::string& value, std::string* hex, std::string* error);

// How long a signed publication holds unless --expires-days says otherwise.
constexpr int64_t kDefaultExpiresDays = 90;

// The signing choices of `sign` and `publish --sign` for `infoFile` and the
// published `publishedFile` (an update package or a scrambled inform file):
// the product (the file's token, the information file's name), the sequence
// (`sequenceText`, default the time of signing), the expiry
// (`expiresDaysText` days from now) and whether the package may drop the
// signing key (refused without the publisher's `consent`: to another key, or
// to none). A package of several volumes is refused: an agent takes an update
// as one file. False with `error`.
bool ChooseSigning(const std::string& infoFile, const std::string& publishedFile,
                   const std::string& privateKeyHex, const std::string& sequenceText,
                   const std::string& expiresDaysText, const KeyChangeConsent& consent,
                   SigningChoices* choices, std::string* error);

// The signing of `publish --sign` (the private key file `keyFile`).
bool SignPublication(const std::string& infoFile, const std::string& publishedFile,
                     const std::string& keyFile, const std::string& sequenceText,
                     const std::string& expiresDaysText, const KeyChangeConsent& consent,
                     std::string* error);

}  // namespace pd
