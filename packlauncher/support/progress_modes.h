// The two modes of the stub's progress callback, shared by the unpacker and
// the download: mode 0 resets the bars to a range of `count`, mode 1 steps them.
#pragma once

#include <cstdint>

namespace pd {

inline constexpr int32_t kProgressReset = 0;  // count = the range's maximum
inline constexpr int32_t kProgressStep = 1;

}  // namespace pd
