// The inform file the update agent shows in its news window: a separated list
// of three elements (the scrambled package token first) and the message after
// it, optionally stored in a scrambled form.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/msgbox/inform_file_text.h"

namespace pd {

// "|<scrambled token>|<element1>|<element2>|" followed by the message.
std::string InformFileText(const std::string& scrambledToken, const std::string& element1,
                           const std::string& element2, const std::string& message);

// The scrambled form: the mark, the key byte, then each byte i (from 1) xored
// with the low 8 bits of i + key (odd i) or i - key (even i).
std::string ScrambleInformText(const std::string& text, uint8_t key);

}  // namespace pd
