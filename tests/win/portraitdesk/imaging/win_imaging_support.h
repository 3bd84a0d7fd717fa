// Helpers of the Win32 imaging tests: a scratch folder, whole-file reads and
// a picture of four flat quadrants whose colours survive JPEG and scaling.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "portraitdesk/imaging/bitmap_record.h"

namespace pd::testing {

// The order is fixed by QuadrantColorAt: index 0 and 1 are the top row, 2 and 3 the bottom row,
// left before right.
inline const PixelColor kQuadrantColors[4] = {
    MakePixelColor(200, 30, 40), MakePixelColor(30, 180, 60),    // top left, top right
    MakePixelColor(40, 50, 210), MakePixelColor(128, 128, 128),  // bottom left, bottom right
};

inline PixelColor QuadrantColorAt(int32_t row, int32_t column, int32_t width, int32_t height) {
    // Index is 2 for the bottom half plus 1 for the right half; with width 5 and height 4 the
    // halves split at column 2 and row 2, so row 3, column 1 gives index 2, and an odd width puts
    // the extra column on the right.
    return kQuadrantColors[(row >= height / 2 ? 2 : 0) + (column >= width / 2 ? 1 : 0)];
}

inline BitmapRecord QuadrantBitmap(int32_t width, int32_t height, int32_t pelsPerMeter) {
    // The zeroed buffer only gives LoadDib pixel data of the size it expects, StrideFor(width)
    // bytes for each of the height rows; every pixel is painted afterwards.
    std::vector<uint8_t> blank(BitmapRecord::StrideFor(width) * static_cast<size_t>(height));
    BitmapRecord bitmap;
    // The same pelsPerMeter is given for both axes, so the picture's resolution is square.
    bitmap.LoadDib({width, height, 24, pelsPerMeter, pelsPerMeter}, blank.data(), blank.size());
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            bitmap.SetPixel(row, column, QuadrantColorAt(row, column, width, height));
        }
    }
    return bitmap;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector, because the failed stream's iterator
    // already equals the end iterator.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream truncates any existing file and closes at the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

// Colour channels equal within `tolerance`.
inline bool CloseColors(PixelColor a, PixelColor b, int tolerance) {
    // Shifts 0, 8 and 16 compare the low three bytes only; a byte above them is ignored. With
    // tolerance 10, channels 200 and 211 differ by 11 and fail.
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

class ScratchFolder {
public:
    ScratchFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("pd_imaging_win_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // Owner write permission is added to each top-level entry first, so read-only files there
        // do not stop remove_all; every call takes the error code, so the destructor does not
        // throw.
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Counts top-level entries only; files inside subfolders are not counted.
    size_t Count() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                 std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path path_;
};

}  // namespace pd::testing
