/*
 * Checks the name, then the picture, then the bit depth, and the first failed check decides the
 * result code. It then encodes by format code and hands the bytes to one safe write.
 */
#include <vector>

#include "bitmap_file_save.h"
#include "bmp_writer.h"
#include "jpeg_encoder_win.h"
#include "jpeg_quality.h"
#include "safe_file_write.h"

namespace pd {

int32_t SaveBitmapFile(const char* fileName, const BitmapRecord& bitmap, int32_t formatCode,
                       int32_t bitsPerPixel, int32_t qualityFactor) {
    if (fileName == nullptr || fileName[0] == '\0') return kSaveNoFileName;
    if (!bitmap.IsAllocated()) return kSaveNoPicture;
    if (bitsPerPixel != 24) return kSaveUnsupportedBits;

    std::vector<uint8_t> bytes;
    switch (formatCode) {
        case kFormatBmp:
            bytes = EncodeBmp(bitmap);
            break;
        case kFormatJpegEnteredName:
        case kFormatJpegFixedName:
            // An encoder failure returns before any write, so the target file stays as it was.
            if (!EncodeJpeg(bitmap, JpegQualityPercent(qualityFactor), bytes)) {
                return kSaveEncodeFailed;
            }
            break;
        default:
            return kSaveUnknownFormat;
    }
    return WriteFileSafely(fileName, bytes.data(), bytes.size()) ? kSaveOk : kSaveWriteFailed;
}

}  // namespace pd
