/*
 * Adapts a Windows BITMAPINFOHEADER and its bits to BitmapRecord::LoadDib, deriving the buffer
 * length from the row stride and the row count.
 */
#include "dib_load_win.h"

#include <cstdlib>

namespace pd {

bool LoadDibSection(BitmapRecord& bitmap, const BITMAPINFOHEADER& header, const void* bits) {
    if (header.biCompression != BI_RGB || header.biPlanes != 1 || header.biHeight == 0 ||
        header.biHeight == INT32_MIN) {
        return false;
    }
    const DibDescription dib{header.biWidth, header.biHeight, header.biBitCount,
                             header.biXPelsPerMeter, header.biYPelsPerMeter};
    // A negative height marks top-down rows. INT32_MIN was refused above because it has no
    // positive counterpart.
    const int32_t rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const size_t bytes = BitmapRecord::StrideFor(header.biWidth) * static_cast<size_t>(rows);
    return bitmap.LoadDib(dib, static_cast<const uint8_t*>(bits), bytes);
}

}  // namespace pd
