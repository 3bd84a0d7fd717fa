// packbuilder's commands for signed updates: keygen, sign and verify.
#pragma once

#include "tools/packbuilder/packbuilder_commands.h"

namespace pd {

int KeygenCommand(const Words& words);
int SignCommand(const Words& words);
int VerifyCommand(const Words& words);

// The text given to --update-key: a public key file, or the 128 hex digits
// themselves. False with `error` set when it is neither.
bool UpdateKeyOption(const std::string& value, std::string* hex, std::string* error);

}  // namespace pd
