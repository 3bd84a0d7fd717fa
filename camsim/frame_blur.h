// A box blur of a whole 24-bit frame: what an out-of-focus lens does to the
// picture, cheaply (two passes of running sums, whatever the radius).
#pragma once

#include <cstdint>

namespace camsim {

// Replaces every pixel of the width x height frame (rows of width * 3 bytes) by
// the rounded mean of the (2 radius + 1)-square around it; near an edge only the
// pixels inside the frame count. A radius of 0 or less leaves the frame as it is.
void BoxBlurFrame(uint8_t* pixels, int32_t width, int32_t height, int32_t radius);

}  // namespace camsim
