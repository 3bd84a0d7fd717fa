#include "camsim/frame_blur.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace camsim {

namespace {

// The rounded mean of a window: the sum times the reciprocal of its count. A window
// holds at most 81 pixels, so the sum stays below 2^15 and a float carries it
// exactly; the rounding may differ from an integer division's only at exact halves.
inline uint8_t Mean(uint32_t sum, float reciprocal) {
    return static_cast<uint8_t>(static_cast<float>(sum) * reciprocal + 0.5f);
}

// One row of `count` pixels blurred from `in` into `out`; reciprocals[n] is 1 / n.
void BlurRow(const uint8_t* in, uint8_t* out, int32_t count, int32_t radius,
             const std::vector<float>& reciprocals) {
    uint32_t sum[3] = {0, 0, 0};
    int32_t inWindow = 0;
    // The window of pixel 0 is [0, radius].
    for (int32_t i = 0; i <= std::min(radius, count - 1); ++i, ++inWindow) {
        for (int c = 0; c < 3; ++c) sum[c] += in[3 * i + c];
    }
    for (int32_t i = 0; i < count; ++i) {
        const float reciprocal = reciprocals[static_cast<size_t>(inWindow)];
        for (int c = 0; c < 3; ++c) out[3 * i + c] = Mean(sum[c], reciprocal);
        const int32_t entering = i + radius + 1;
        const int32_t leaving = i - radius;
        if (entering < count) {
            for (int c = 0; c < 3; ++c) sum[c] += in[3 * entering + c];
            ++inWindow;
        }
        if (leaving >= 0) {
            for (int c = 0; c < 3; ++c) sum[c] -= in[3 * leaving + c];
            --inWindow;
        }
    }
}

}  // namespace

void BoxBlurFrame(uint8_t* pixels, int32_t width, int32_t height, int32_t radius) {
    if (radius <= 0 || width <= 0 || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Kept between frames: the simulator blurs every frame of a stream alike.
    thread_local std::vector<uint8_t> across;
    thread_local std::vector<uint16_t> sums;
    across.resize(rowBytes * static_cast<size_t>(height));
    sums.assign(rowBytes, 0);
    std::vector<float> reciprocals(static_cast<size_t>(2 * radius + 2), 0.0f);
    for (size_t n = 1; n < reciprocals.size(); ++n) reciprocals[n] = 1.0f / static_cast<float>(n);
    for (int32_t y = 0; y < height; ++y) {
        BlurRow(pixels + y * rowBytes, across.data() + y * rowBytes, width, radius, reciprocals);
    }
    // Down the columns a whole row at a time, so memory is read in order: the sums
    // of every column's window, moved one row down per output row.
    const auto rowAt = [&](int32_t y) { return across.data() + static_cast<size_t>(y) * rowBytes; };
    int32_t inWindow = 0;
    for (int32_t y = 0; y <= std::min(radius, height - 1); ++y, ++inWindow) {
        const uint8_t* row = rowAt(y);
        for (size_t i = 0; i < rowBytes; ++i) sums[i] = static_cast<uint16_t>(sums[i] + row[i]);
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = pixels + static_cast<size_t>(y) * rowBytes;
        const float reciprocal = 1.0f / static_cast<float>(inWindow);
        for (size_t i = 0; i < rowBytes; ++i) out[i] = Mean(sums[i], reciprocal);
        if (y + radius + 1 < height) {
            const uint8_t* row = rowAt(y + radius + 1);
            for (size_t i = 0; i < rowBytes; ++i) sums[i] = static_cast<uint16_t>(sums[i] + row[i]);
            ++inWindow;
        }
        if (y - radius >= 0) {
            const uint8_t* row = rowAt(y - radius);
            for (size_t i = 0; i < rowBytes; ++i) sums[i] = static_cast<uint16_t>(sums[i] - row[i]);
            --inWindow;
        }
    }
}

}  // namespace camsim
