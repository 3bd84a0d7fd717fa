// Command-line lookup of the stub. The command line is never split into an
// argument vector: switches are found by name in the raw text, so a value may
// contain spaces. A value runs to the next switch (a space followed by the
// switch character), and double quotes are dropped before the lookup:
//
//   tail:  /hide /OriginExe="C:\My Files\setup.exe" -x=1
//   GetParamStr(tail, "/OriginExe=", "")  ->  C:\My Files\setup.exe
//   GetParamStr(tail, "/hide", "none")    ->  none   (no "=" value)
//   GetParamStr(tail, "-x", "")           ->  1
//   HasSwitch(tail, "/hide")              ->  true
//
// These functions work on a given text; command_line_win.h applies them to the
// running process's own command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// The command line without the program's path: everything after the
// executable's file name (quoted or bare) or, when the name does not occur,
// after the first occurrence of its full path; trimmed. A single leftover
// character (such as a closing quote) counts as nothing.
std::string GetCommandTail(std::string_view commandLine, std::string_view exePath);

// The value of switch `key` in `tail` ("/name", "/name=", "-name" or "name"),
// trimmed; "" when the switch is there with an empty value, `fallback` when it
// is absent or has no "=".
std::string GetParamStr(std::string_view tail, std::string_view key, std::string_view fallback);

// GetParamStr read as a decimal integer; `fallback` when the switch is absent or
// its value is not a number.
int64_t GetParamInt(std::string_view tail, std::string_view key, int64_t fallback);

// True when `name` (trimmed) followed by a space occurs in `tail` followed by a
// space, ignoring case. Quotes are kept here.
bool HasSwitch(std::string_view tail, std::string_view name);

}  // namespace pd
