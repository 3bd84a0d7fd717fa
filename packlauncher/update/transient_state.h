// The agent's transient state: eight bytes that survive an agent restart by
// travelling on the command line as a separated list of decimal integers,
// "|1|255|0|255|255|255|255|255|" for items 1 to 8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

using TransientState = std::array<uint8_t, 8>;

inline constexpr TransientState kFreshTransientState = {255, 255, 255, 255, 255, 255, 255, 255};

// "|" before, between and after the eight byte values.
std::string FormatTransientState(const TransientState& state);

// Stores the low 8 bits of each item of `text` (any separator); an item that is
// missing or not a number leaves that byte as it was.
void ParseTransientState(std::string_view text, TransientState& state);

}  // namespace pd
