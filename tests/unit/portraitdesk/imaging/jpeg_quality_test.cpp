#include "portraitdesk/imaging/jpeg_quality.h"

#include <gtest/gtest.h>

#include "portraitdesk/imaging/bitmap_file_save.h"

namespace pd {
namespace {

TEST(JpegQuality, FactorWorksLikeACompressionRatio) {
    const int32_t table[][2] = {{10, 90}, {4, 96}, {25, 75}, {98, 2},  {99, 1},
                                {255, 1}, {3, 96}, {0, 96},  {-7, 96}, {1000, 1}};
    for (const auto& row : table) EXPECT_EQ(JpegQualityPercent(row[0]), row[1]) << row[0];
}

TEST(JpegResolution, PelsPerMetreBecomeRoundedDotsPerInch) {
    // The station stores DPI x 39.4 truncated; the file must show the DPI again.
    const int32_t table[][2] = {{3782, 96},   {3779, 96}, {11820, 300}, {2837, 72},
                                {23640, 600}, {1, 1},     {0, 96},      {-5, 96}};
    for (const auto& row : table) {
        EXPECT_EQ(DpiFromPelsPerMeter(row[0]), static_cast<uint32_t>(row[1])) << row[0];
    }
}

}  // namespace
}  // namespace pd
