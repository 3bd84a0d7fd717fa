#include "jpeg_quality.h"

#include <algorithm>

namespace pd {

int32_t JpegQualityPercent(int32_t compressionFactor) {
    const int32_t factor = std::clamp<int32_t>(compressionFactor, 4, 255);
    return std::max<int32_t>(100 - factor, 1);
}

}  // namespace pd
