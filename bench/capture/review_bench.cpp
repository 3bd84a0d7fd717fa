// The review of a capture, as ratios against a plain copy of the same bytes
// timed in the same run (machines here are shared and noisy):
//   - the snapshot of a 1080 x 1440 face crop and one recolour from it (what a
//     trackbar move costs besides the paint), per megapixel;
//   - in the Windows build, the JPEG encoding of the same crop, per megapixel.
// A trackbar move must stay far below one display frame (16.7 ms at 60 Hz).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench/common/bench_timing.h"
#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#if defined(_WIN32)
#include "portraitdesk/imaging/jpeg_encoder_win.h"
#endif

namespace {

}  // namespace

int main() {
    constexpr int32_t kWidth = 1080;
    constexpr int32_t kHeight = 1440;
    constexpr double kMegapixels = kWidth * kHeight / 1e6;
    const size_t bytes = static_cast<size_t>(kWidth) * 3 * kHeight;

    std::vector<uint8_t> pixels(bytes);
    std::mt19937 random(7);
    for (uint8_t& b : pixels) b = static_cast<uint8_t>(random());
    pd::DibDescription dib;
    dib.width = kWidth;
    dib.height = kHeight;
    dib.xPelsPerMeter = dib.yPelsPerMeter = 3782;
    pd::BitmapRecord picture;
    if (!picture.LoadDib(dib, pixels.data(), bytes)) return 1;

    std::vector<uint8_t> copy(bytes);
    const double memcpySeconds =
        bench::BestSeconds(20, [&] { std::memcpy(copy.data(), pixels.data(), bytes); });

    pd::ColorSnapshot snapshot;
    const double snapshotSeconds =
        bench::BestSeconds(10, [&] { snapshot = pd::TakeColorSnapshot(picture); });
    int step = 0;
    const double recolourSeconds = bench::BestSeconds(10, [&] {
        pd::RecolorFromSnapshot(picture, snapshot, {50 - (step % 100), -(step % 50)});
        ++step;
    });

    std::printf("review of a %dx%d crop (%.2f MP), best of several runs\n", kWidth, kHeight,
                kMegapixels);
    std::printf("  memcpy of the pixels     %8.3f ms  (%.3f ms/MP)  = 1.00x\n",
                memcpySeconds * 1e3, memcpySeconds * 1e3 / kMegapixels);
    std::printf("  snapshot                 %8.3f ms  (%.3f ms/MP)  = %.2fx memcpy\n",
                snapshotSeconds * 1e3, snapshotSeconds * 1e3 / kMegapixels,
                snapshotSeconds / memcpySeconds);
    std::printf("  recolour (trackbar move) %8.3f ms  (%.3f ms/MP)  = %.2fx memcpy, %.2f of a "
                "16.7 ms frame\n",
                recolourSeconds * 1e3, recolourSeconds * 1e3 / kMegapixels,
                recolourSeconds / memcpySeconds, recolourSeconds / 0.0167);
#if defined(_WIN32)
    std::vector<uint8_t> jpeg;
    const double jpegSeconds = bench::BestSeconds(5, [&] { pd::EncodeJpeg(picture, 90, jpeg); });
    std::printf("  JPEG encode (quality 90) %8.3f ms  (%.3f ms/MP)  = %.2fx memcpy, %zu bytes\n",
                jpegSeconds * 1e3, jpegSeconds * 1e3 / kMegapixels, jpegSeconds / memcpySeconds,
                jpeg.size());
#endif
    return 0;
}
