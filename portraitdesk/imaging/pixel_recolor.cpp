#include "pixel_recolor.h"

#include <algorithm>
#include <array>

namespace pd {

namespace {

using ChannelTable = std::array<uint8_t, 256>;

// value -> clamp(value + delta, 0, 255) for every byte value. Any delta beyond
// +-255 gives the same table as +-255, so the sum never overflows.
ChannelTable ShiftTable(int32_t delta) {
    const int32_t d = std::clamp<int32_t>(delta, -255, 255);
    ChannelTable table{};
    for (int32_t v = 0; v < 256; ++v) {
        table[static_cast<size_t>(v)] = static_cast<uint8_t>(std::clamp(v + d, 0, 255));
    }
    return table;
}

}  // namespace

ColorSnapshot TakeColorSnapshot(const BitmapRecord& bitmap) {
    ColorSnapshot snapshot;
    if (!bitmap.IsAllocated()) return snapshot;
    snapshot.width = bitmap.Width();
    snapshot.height = bitmap.Height();
    snapshot.colors.resize(static_cast<size_t>(snapshot.width) *
                           static_cast<size_t>(snapshot.height));
    PixelColor* out = snapshot.colors.data();
    for (int32_t y = 0; y < snapshot.height; ++y) {
        const uint8_t* p = bitmap.RowFromTop(y);
        for (int32_t x = 0; x < snapshot.width; ++x, p += 3) {
            *out++ = MakePixelColor(p[2], p[1], p[0]);
        }
    }
    return snapshot;
}

void RecolorFromSnapshot(BitmapRecord& bitmap, const ColorSnapshot& snapshot,
                         ColorCorrection correction) {
    if (!bitmap.IsAllocated() || snapshot.width <= 0 || snapshot.height <= 0) return;
    // A snapshot shorter than it claims is read only as far as it goes.
    const size_t available = snapshot.colors.size() / static_cast<size_t>(snapshot.width);
    const int32_t rows = static_cast<int32_t>(std::min<size_t>(
        {static_cast<size_t>(snapshot.height), static_cast<size_t>(bitmap.Height()), available}));
    const int32_t columns = std::min(snapshot.width, bitmap.Width());

    const ChannelTable red = ShiftTable(correction.red);
    const ChannelTable blue = ShiftTable(correction.blue);
    for (int32_t y = 0; y < rows; ++y) {
        const PixelColor* in = snapshot.colors.data() + static_cast<size_t>(y) * snapshot.width;
        uint8_t* p = bitmap.RowFromTop(y);
        for (int32_t x = 0; x < columns; ++x, p += 3) {
            const PixelColor c = in[x];
            p[0] = blue[(c >> 16) & 0xFF];
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = red[c & 0xFF];
        }
    }
}

}  // namespace pd
