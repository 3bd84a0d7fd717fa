// Separated lists: the stub's one small data structure for command lines,
// package header strings, language tables, button captions and process lists.
//
// A separated list is a text whose first character is the separator and which
// ends with that same character:
//
//   "|alpha|beta=2||gamma|"   separator '|', four elements:
//                             0 "alpha", 1 "beta=2", 2 "", 3 "gamma"
//
// Element i is the text between the (i+1)-th and the (i+2)-th separator. A text
// shorter than 2 characters, or whose last character differs from its first,
// holds no elements at all. Index -1 names the last element.
//
// Key lookup reads elements of the form key "=" value. Keys compare ignoring
// (ASCII) case. When the list contains a space, it is first tidied: spaces right
// after a separator and spaces before any "=" are dropped, so
// "| Name  = x|" is read as "|Name= x|" (the value keeps its leading space).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

class SUB {
public:
    // Number of elements (0 for a text that is not a well-formed list).
    static int32_t Count(std::string_view list);

    // Element `index` (from 0; -1 is the last one), or `missing` when the list
    // has no such element.
    static std::string Item(std::string_view list, int32_t index, std::string_view missing = {});

    // Every element in order, taken in one pass (empty for a text that is not
    // a well-formed list). Walking a long list with Item would read it once per
    // element.
    static std::vector<std::string> Items(std::string_view list);

    // Element `index` read as a decimal integer (see ToInt64), or `missing` when
    // the element is absent or not a number.
    static int64_t ItemInt(std::string_view list, int32_t index, int64_t missing);

    // True when an element starts with `key` "="; `value` (optional) receives
    // the text after the "=" of the first such element.
    static bool FindValue(std::string_view list, std::string_view key, std::string* value);

    // The value of `key`: `emptyValue` when the key is there with nothing after
    // its "=", `missingKey` when no element carries the key.
    static std::string Value(std::string_view list, std::string_view key,
                             std::string_view emptyValue, std::string_view missingKey);

    // The value of `key` read as a decimal integer; `fallback` when the key is
    // missing, empty or not a number.
    static int64_t ValueInt(std::string_view list, std::string_view key, int64_t fallback);

    // The list of `items` with `separator` before, between and after them.
    static std::string Join(const std::vector<std::string>& items, char separator = '|');

    // Text helpers the lists are built on. Case folding is ASCII only, so it
    // behaves the same on every code page.

    // `text` without the spaces and control characters at its ends.
    static std::string Trim(std::string_view text);
    // `text` with the ASCII capitals made small.
    static std::string Lower(std::string_view text);
    static bool SameText(std::string_view a, std::string_view b);
    // Offset (from 0) of the first occurrence of `what` at or after `from`,
    // ignoring case; std::string::npos when there is none.
    static size_t FindNoCase(std::string_view text, std::string_view what, size_t from = 0);
    // `text` with every occurrence of `what` replaced by `with`; the inserted
    // text is not searched again.
    static std::string ReplaceAll(std::string_view text, std::string_view what,
                                  std::string_view with);
    // A decimal integer with an optional sign, surrounded by optional spaces;
    // `fallback` for anything else, including values beyond 64 bits.
    static int64_t ToInt64(std::string_view text, int64_t fallback);
};

// "TRUE" or "FALSE", as the trace and the agent log write a flag.
inline const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace pd
