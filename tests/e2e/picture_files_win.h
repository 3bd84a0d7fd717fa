// Reading back what the station wrote: the size and resolution of a JPEG (from
// its markers), the pixels of a 24-bit BMP, and a JPEG's decoded pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct JpegFacts {
    int width = 0;
    int height = 0;
    int densityUnits = 0;  // 1: dots per inch
    int xDensity = 0;
    int yDensity = 0;
};
std::optional<JpegFacts> ReadJpegFacts(const std::string& bytes);

struct BmpPicture {
    int width = 0;
    int height = 0;
    int xPelsPerMeter = 0;
    int yPelsPerMeter = 0;
    std::vector<uint8_t> rgb;  // top row first, 3 bytes a pixel (R, G, B)
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};
std::optional<BmpPicture> ReadBmp(const std::string& bytes);

// A JPEG decoded by the system's imaging component: top row first, 3 bytes a pixel
// in blue, green, red order, rows packed.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;
};
std::optional<DecodedPicture> DecodeJpeg(const std::string& bytes);

}  // namespace e2e
