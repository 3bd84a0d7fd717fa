/*
 * Checks the "BM" signature, reads the pixel offset at byte 10, and passes the rest to the packed
 * DIB decoder.
 */
#include "bmp_reader.h"

#include "bmp_writer.h"
#include "dib_format.h"

namespace pd {

bool DecodeBmp(const uint8_t* data, size_t size, BitmapRecord& out) {
    if (data == nullptr || size < kBmpFileHeaderSize || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const uint32_t pixelOffset = ReadLe32(data + 10);
    // The offset is made relative to the packed DIB, so one inside the file header is refused.
    if (pixelOffset < kBmpFileHeaderSize) return false;
    return DecodePackedDib(data + kBmpFileHeaderSize, size - kBmpFileHeaderSize,
                           pixelOffset - kBmpFileHeaderSize, out);
}

}  // namespace pd
