// The command-line lookup of command_line.h applied to this process: the raw
// text of GetCommandLineA and the path of the running executable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// Full path of the running executable (any length the system returns).
std::string OwnExePath();

std::string GetCommandTail();
std::string GetParamStr(std::string_view key, std::string_view fallback);
int64_t GetParamInt(std::string_view key, int64_t fallback);
bool HasSwitch(std::string_view name);

}  // namespace pd
