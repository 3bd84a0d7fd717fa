#include "packlauncher/update/transient_state.h"

#include <limits>

#include "packlauncher/support/sub.h"

namespace pd {

std::string FormatTransientState(const TransientState& state) {
    std::string text = "|";
    for (const uint8_t item : state) text += std::to_string(item) + "|";
    return text;
}

void ParseTransientState(std::string_view text, TransientState& state) {
    constexpr int64_t kNotANumber = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < state.size(); ++i) {
        const int64_t value = SUB::ItemInt(text, static_cast<int32_t>(i), kNotANumber);
        if (value != kNotANumber) state[i] = static_cast<uint8_t>(value & 0xFF);
    }
}

}  // namespace pd
