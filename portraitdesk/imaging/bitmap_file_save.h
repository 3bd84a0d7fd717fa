// Saving the picture to a file, by the station's format codes:
//   6  BMP, 24 bits, written by our BMP writer;
//   10 JPEG under a name the operator entered;
//   23 JPEG under the fixed name.
// The two JPEG codes produce the same file; they only tell where the name came
// from. The JPEG quality follows the quality factor (jpeg_quality.h); the BMP
// ignores it. Either file is written safely (safe_file_write.h): a failed save
// never leaves a half-written file under the target name, and a read-only
// target is not replaced.
#pragma once

#include <cstdint>

#include "bitmap_record.h"

namespace pd {

constexpr int32_t kFormatBmp = 6;
constexpr int32_t kFormatJpegEnteredName = 10;
constexpr int32_t kFormatJpegFixedName = 23;

// Results of SaveBitmapFile; below 1 is a failure.
constexpr int32_t kSaveOk = 1;
constexpr int32_t kSaveNoPicture = -1;        // the record holds no pixels
constexpr int32_t kSaveUnknownFormat = -2;    // format code other than 6, 10, 23
constexpr int32_t kSaveUnsupportedBits = -3;  // bits per pixel other than 24
constexpr int32_t kSaveEncodeFailed = -4;     // the JPEG encoder failed
constexpr int32_t kSaveWriteFailed = -5;      // folder missing, read-only target, disk full
constexpr int32_t kSaveNoFileName = -6;       // null or empty name

// Windows only (bitmap_file_save_win.cpp).
int32_t SaveBitmapFile(const char* fileName, const BitmapRecord& bitmap, int32_t formatCode,
                       int32_t bitsPerPixel, int32_t qualityFactor);

// Dots per inch written into a JPEG for a resolution in pels per metre:
// pels x 0.0254 rounded (3782 -> 96, 11820 -> 300). A picture without a
// resolution (0 or less) is written at 96 DPI; the least is 1 DPI.
uint32_t DpiFromPelsPerMeter(int32_t pelsPerMeter);

}  // namespace pd
