// The pixel measures of the photo check, without bands or verdicts: where the
// face region and the band around the head lie, and what the pixels there say.
// Every measure reads only inside the picture, whatever the rectangles given.
#pragma once

#include <cstdint>

#include "portraitdesk/photocheck/image_view.h"

namespace pd {

// Columns left..right-1, rows top..bottom-1, counted from the picture's top left.
struct PixelRegion {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    friend bool operator==(const PixelRegion&, const PixelRegion&) = default;
};

PixelRegion Intersect(const PixelRegion& a, const PixelRegion& b);
PixelRegion WholeImage(const ImageView& image);

// The inner part of the face box that is skin, eyes, nose and mouth on any face:
// the middle half of its width and the middle 70 % of its height (no hair, ears
// or background in its corners).
PixelRegion InnerFaceRegion(const PixelRegion& faceBox);

// The band around the head, where the backdrop shows: the face box widened by
// 50 % of its width on each side and raised by 30 % of its height, minus the face
// box widened by 20 % and raised by 15 % (room for hair and ears), down to the
// face box's bottom row (above the shoulders).
struct BackgroundBand {
    PixelRegion outer;
    PixelRegion inner;  // excluded
};
BackgroundBand BackgroundBandAround(const PixelRegion& faceBox);

// Sampling step of the face measures: about 64 samples across the eye distance,
// so a preview frame and its still (twice the pixels) are measured alike.
int32_t FaceSampleStep(int32_t eyeDistancePx);

struct FaceLight {
    double meanLuma = 0;    // 0..255
    double clippedPct = 0;  // samples with luminance >= kClippedLuma
    double crushedPct = 0;  // samples with luminance <= kCrushedLuma
    double leftLuma = 0;    // mean of the samples left of the region's centre line
    double rightLuma = 0;   // and right of it
    int32_t samples = 0;    // 0: nothing was measured
};
constexpr int32_t kClippedLuma = 250;
constexpr int32_t kCrushedLuma = 16;

// Every `step`-th pixel of every `step`-th row of the region (within the picture).
FaceLight MeasureFaceLight(const ImageView& image, const PixelRegion& region, int32_t step);

struct BackgroundStats {
    double meanLuma = 0;
    double lumaSpread = 0;    // standard deviation of the luminance
    double colourSpread = 0;  // of the colour differences: sqrt(var(B - Y) + var(R - Y))
    double meanChroma = 0;    // length of the mean colour difference: a tint of the band
    int32_t samples = 0;
};

// Every `step`-th pixel of every `step`-th row of the band, within `limit` (the
// crop) and the picture.
BackgroundStats MeasureBackground(const ImageView& image, const BackgroundBand& band,
                                  const PixelRegion& limit, int32_t step);

// Variance of the luminance Laplacian 4 Y(x, y) - Y(x +- s, y) - Y(x, y +- s) at
// spacing s = step, on a grid of that step over the region; points whose
// neighbours would leave the picture are skipped. Returns a negative value when
// no point was measured.
double LaplacianVariance(const ImageView& image, const PixelRegion& region, int32_t step);

}  // namespace pd
