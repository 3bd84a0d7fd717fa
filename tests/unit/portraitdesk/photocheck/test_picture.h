// Small synthetic pictures for the photo check's tests: exactly as many bytes as
// the rows need, so a read outside them is caught by the address sanitizer.
#pragma once

#include <cstdint>
#include <vector>

#include "portraitdesk/photocheck/image_view.h"

namespace photocheck_test {

struct Bgr {
    uint8_t b, g, r;
};
inline Bgr Grey(uint8_t v) { return {v, v, v}; }

class TestPicture {
public:
    TestPicture(int32_t width, int32_t height, Bgr fill = Grey(128), int32_t bytesPerPixel = 3,
                bool bottomUp = true)
        : width_(width),
          height_(height),
          bpp_(bytesPerPixel),
          bottomUp_(bottomUp),
          stride_((static_cast<size_t>(width) * bytesPerPixel + 3) / 4 * 4),
          bytes_(stride_ * static_cast<size_t>(height), 0xEE) {
        Fill(0, 0, width, height, fill);
    }
    // Pixel (x, y), y counted from the top of the picture.
    void Set(int32_t x, int32_t y, Bgr c) {
        const int32_t stored = bottomUp_ ? height_ - 1 - y : y;
        uint8_t* p =
            bytes_.data() + static_cast<size_t>(stored) * stride_ + static_cast<size_t>(x) * bpp_;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
    // Columns [x0, x1), rows [y0, y1).
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Bgr c) {
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) Set(x, y, c);
        }
    }
    pd::ImageView View() const {
        pd::ImageView view;
        view.pixels = bytes_.data();
        view.width = width_;
        view.height = height_;
        view.stride = stride_;
        view.bytes = bytes_.size();
        view.bytesPerPixel = bpp_;
        view.bottomUp = bottomUp_;
        return view;
    }

private:
    int32_t width_, height_, bpp_;
    bool bottomUp_;
    size_t stride_;
    std::vector<uint8_t> bytes_;
};

}  // namespace photocheck_test
