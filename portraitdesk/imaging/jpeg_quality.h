// How the station's "Compression Factor" becomes a JPEG quality.
//
// The factor behaves like a compression ratio: the larger it is, the smaller
// the file. Its range is 4..255 (a value outside is first clamped to it) and
// quality = max(100 - factor, 1) percent:
//
//   factor   4 -> 96 %   (the least compression the factor allows)
//   factor  10 -> 90 %   (the default: fine detail of a face kept)
//   factor  25 -> 75 %
//   factor  99..255 -> 1 %
#pragma once

#include <cstdint>

namespace pd {

int32_t JpegQualityPercent(int32_t compressionFactor);

}  // namespace pd
