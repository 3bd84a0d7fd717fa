// The inform file an update agent downloads and shows in its news window:
//
//   [anything]|<scrambled package token>|<element 1>|<element 2>|<message>
//
// The message (everything after the fourth "|") is in the message-box markup.
// The whole text may be stored scrambled: "Scrambled=01", one key byte k, then
// the bytes, byte i (from 1) xored with the low 8 bits of i + k (odd i) or
// i - k (even i).
#pragma once

#include <string>
#include <string_view>

namespace pd {

inline constexpr std::string_view kInformScrambledMark = "Scrambled=01";

// The text with the scrambling removed; a text without the mark unchanged. A
// mark without a key byte leaves nothing.
std::string DescrambleInformText(std::string_view raw);

struct InformFileContent {
    bool complete = false;      // all four "|" were there
    std::string scrambledToken;  // element 0, compared with the package's token
    std::string element1;
    std::string element2;
    std::string message;  // empty unless complete
};

// Reads a downloaded inform file (descrambled first when it carries the mark).
InformFileContent ReadInformFile(std::string_view raw);

}  // namespace pd
