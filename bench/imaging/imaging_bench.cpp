// Capture processing per megapixel, as ratios against a plain reference timed
// in the same run (the machines are shared and noisy, absolute times are not
// comparable): the row recolour and the snapshot against the per-pixel calls,
// and on Windows the JPEG encode against writing the same picture as BMP.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/bench_timing.h"
#include "portraitdesk/imaging/bmp_writer.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#ifdef _WIN32
#include "portraitdesk/imaging/jpeg_encoder_win.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

pd::BitmapRecord Still() {
    // The station's still: 1080 x 1920, 24 bits.
    std::mt19937 random(1);
    std::vector<uint8_t> pixels(pd::BitmapRecord::StrideFor(1080) * 1920);
    for (uint8_t& b : pixels) b = static_cast<uint8_t>(random());
    pd::BitmapRecord bitmap;
    bitmap.LoadDib({1080, 1920, 24, 3782, 3782}, pixels.data(), pixels.size());
    return bitmap;
}

void Report(const char* what, double seconds, double referenceSeconds, double megapixels) {
    std::printf("%-28s %8.2f ms/MP   reference %8.2f ms/MP   ratio %.3f\n", what,
                seconds * 1000 / megapixels, referenceSeconds * 1000 / megapixels,
                seconds / referenceSeconds);
}

}  // namespace

int main() {
    pd::BitmapRecord bitmap = Still();
    const double megapixels = 1080.0 * 1920.0 / 1e6;
    const pd::ColorSnapshot snapshot = pd::TakeColorSnapshot(bitmap);
    const pd::ColorCorrection correction{17, -23};

    const double recolor =
        bench::BestSeconds(5, [&] { pd::RecolorFromSnapshot(bitmap, snapshot, correction); });
    const double recolorReference = bench::BestSeconds(5, [&] {
        for (int32_t y = 0; y < snapshot.height; ++y) {
            for (int32_t x = 0; x < snapshot.width; ++x) {
                const pd::PixelColor c =
                    snapshot.colors[static_cast<size_t>(y) * snapshot.width + x];
                int red = static_cast<int>(c & 0xFF) + correction.red;
                int blue = static_cast<int>((c >> 16) & 0xFF) + correction.blue;
                red = red < 0 ? 0 : red > 255 ? 255 : red;
                blue = blue < 0 ? 0 : blue > 255 ? 255 : blue;
                bitmap.SetPixel(y, x,
                                (c & 0xFF00) | static_cast<uint32_t>(red) |
                                    (static_cast<uint32_t>(blue) << 16));
            }
        }
    });
    Report("recolour", recolor, recolorReference, megapixels);

    volatile size_t sink = 0;
    const double snap =
        bench::BestSeconds(5, [&] { sink = sink + pd::TakeColorSnapshot(bitmap).colors.size(); });
    const double snapReference = bench::BestSeconds(5, [&] {
        std::vector<pd::PixelColor> colors;
        colors.reserve(snapshot.colors.size());
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            for (int32_t x = 0; x < bitmap.Width(); ++x) colors.push_back(bitmap.GetPixel(y, x));
        }
        sink = sink + colors.size();
    });
    Report("snapshot", snap, snapReference, megapixels);

#ifdef _WIN32
    std::vector<uint8_t> jpeg;
    const double encode = bench::BestSeconds(3, [&] { pd::EncodeJpeg(bitmap, 90, jpeg); });
    const double bmp = bench::BestSeconds(3, [&] { sink = sink + pd::EncodeBmp(bitmap).size(); });
    Report("JPEG encode (vs BMP)", encode, bmp, megapixels);
#endif
    return 0;
}
