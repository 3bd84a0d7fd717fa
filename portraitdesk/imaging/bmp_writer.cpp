/*
 * Writes the 14-byte file header, then the shared info header, then the record's pixel memory
 * unchanged, since it is already bottom-up with padded rows.
 */
#include "bmp_writer.h"

#include "dib_format.h"

namespace pd {

std::vector<uint8_t> EncodeBmp(const BitmapRecord& bitmap) {
    std::vector<uint8_t> out;
    if (!bitmap.IsAllocated()) return out;
    const size_t pixelOffset = kBmpFileHeaderSize + kDibInfoHeaderSize;
    const size_t fileSize = pixelOffset + bitmap.PixelBytes();
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    // The size counts both headers and the padded rows.
    AppendLe32(out, static_cast<uint32_t>(fileSize));
    AppendLe16(out, 0);
    AppendLe16(out, 0);
    AppendLe32(out, static_cast<uint32_t>(pixelOffset));
    AppendDibInfoHeader(bitmap, out);
    out.insert(out.end(), bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelBytes());
    return out;
}

}  // namespace pd
