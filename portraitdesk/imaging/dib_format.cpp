/*
 * Writes and reads the packed DIB with explicit little-endian byte helpers. EncodePackedDib
 * appends the 40-byte info header and then the record's pixel bytes unchanged. DecodePackedDib
 * first checks the header's size, planes, depth and compression, and only then hands the
 * dimensions and the pixel bytes to BitmapRecord::LoadDib.
 */
#include "dib_format.h"

namespace pd {

void AppendLe16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void AppendDibInfoHeader(const BitmapRecord& bitmap, std::vector<uint8_t>& out) {
    AppendLe32(out, static_cast<uint32_t>(kDibInfoHeaderSize));
    AppendLe32(out, static_cast<uint32_t>(bitmap.Width()));
    AppendLe32(out, static_cast<uint32_t>(bitmap.Height()));
    AppendLe16(out, 1);
    AppendLe16(out, 24);
    AppendLe32(out, 0);
    AppendLe32(out, static_cast<uint32_t>(bitmap.PixelBytes()));
    AppendLe32(out, static_cast<uint32_t>(bitmap.XPelsPerMeter()));
    AppendLe32(out, static_cast<uint32_t>(bitmap.YPelsPerMeter()));
    AppendLe32(out, 0);
    AppendLe32(out, 0);
}

std::vector<uint8_t> EncodePackedDib(const BitmapRecord& bitmap) {
    std::vector<uint8_t> out;
    // A record with no picture yields an empty vector rather than a header describing zero pixels.
    if (!bitmap.IsAllocated()) return out;
    out.reserve(kDibInfoHeaderSize + bitmap.PixelBytes());
    AppendDibInfoHeader(bitmap, out);
    out.insert(out.end(), bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelBytes());
    return out;
}

bool DecodePackedDib(const uint8_t* data, size_t size, size_t pixelOffset, BitmapRecord& out) {
    if (data == nullptr || size < kDibInfoHeaderSize) return false;
    const uint32_t headerSize = ReadLe32(data);
    // Later header versions only add fields after these 40 bytes.
    if (headerSize < kDibInfoHeaderSize || headerSize > size) return false;
    if (ReadLe16(data + 12) != 1 || ReadLe16(data + 14) != 24 || ReadLe32(data + 16) != 0) {
        return false;
    }
    // An offset at or past the header keeps the pixels clear of it, and an offset no greater than
    // size keeps size - pixelOffset from wrapping below zero.
    if (pixelOffset < headerSize || pixelOffset > size) return false;
    DibDescription dib;
    // Width and height are reinterpreted as signed, so a negative height reaches LoadDib exactly
    // as it was stored.
    dib.width = static_cast<int32_t>(ReadLe32(data + 4));
    dib.height = static_cast<int32_t>(ReadLe32(data + 8));
    dib.bitsPerPixel = 24;
    dib.xPelsPerMeter = static_cast<int32_t>(ReadLe32(data + 24));
    dib.yPelsPerMeter = static_cast<int32_t>(ReadLe32(data + 28));
    // The stored pixel byte count at offset 20 is not read; LoadDib receives every byte from the
    // offset to the end as the pixel buffer.
    return out.LoadDib(dib, data + pixelOffset, size - pixelOffset);
}

}  // namespace pd
