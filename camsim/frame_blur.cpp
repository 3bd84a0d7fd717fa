#include "camsim/frame_blur.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace camsim {

namespace {

// One line of `count` pixels, `step` bytes apart, blurred from `in` into `out`.
void BlurLine(const uint8_t* in, uint8_t* out, int32_t count, size_t step, int32_t radius) {
    uint32_t sum[3] = {0, 0, 0};
    int32_t inWindow = 0;
    // The window of pixel 0 is [0, radius].
    for (int32_t i = 0; i <= std::min(radius, count - 1); ++i) {
        for (int c = 0; c < 3; ++c) sum[c] += in[i * step + c];
        ++inWindow;
    }
    for (int32_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) {
            out[i * step + c] = static_cast<uint8_t>((sum[c] + inWindow / 2) / inWindow);
        }
        const int32_t entering = i + radius + 1;
        const int32_t leaving = i - radius;
        if (entering < count) {
            for (int c = 0; c < 3; ++c) sum[c] += in[entering * step + c];
            ++inWindow;
        }
        if (leaving >= 0) {
            for (int c = 0; c < 3; ++c) sum[c] -= in[leaving * step + c];
            --inWindow;
        }
    }
}

}  // namespace

void BoxBlurFrame(uint8_t* pixels, int32_t width, int32_t height, int32_t radius) {
    if (radius <= 0 || width <= 0 || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> across(rowBytes * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        BlurLine(pixels + y * rowBytes, across.data() + y * rowBytes, width, 3, radius);
    }
    for (int32_t x = 0; x < width; ++x) {
        BlurLine(across.data() + 3 * static_cast<size_t>(x), pixels + 3 * static_cast<size_t>(x),
                 height, rowBytes, radius);
    }
}

}  // namespace camsim
