// The small markup of the stub's message-box texts, turned into plain text with
// bold character ranges for the rich-text control:
//
//   \\n  \\t      (two backslashes and a letter, case-sensitive) line break, tab
//   <P>  <T>      (any case) line break, tab
//   <B> ... </B>  (any case) bold
//   "<<b>" at the very start: the first "<" is dropped (a heading's opening)
//
// A line break is CR LF. Any other angle-bracket text is shown as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// Characters [first, end) of the final text, counted from 0 as the rich-text
// control counts them (CR LF is two characters).
struct BoldRange {
    int32_t first = 0;
    int32_t end = 0;
    bool operator==(const BoldRange&) const = default;
};

struct MsgBoxText {
    std::string text;
    std::vector<BoldRange> bold;
};

MsgBoxText ConvertMsgBoxMarkup(std::string_view markup);

// The lines of a converted text, split at CR LF. An empty text is one line of
// a single space, so that it is measured as one short line.
std::vector<std::string> MsgBoxLines(std::string_view text);

}  // namespace pd
