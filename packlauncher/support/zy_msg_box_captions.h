// Element access of the message boxes' caption lists (separated lists: the first
// character is the separator, which also ends every element). A small private
// stand-in until the boxes read their lists through SUB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// Element `index` (from 0) of `list`, or `missing` when the list has no such
// element.
std::string CaptionListElement(std::string_view list, int32_t index, std::string_view missing);

// True when `text` is one of the elements of `list`, ignoring (ASCII) case.
bool IsCaptionListElement(std::string_view list, std::string_view text);

}  // namespace pd
