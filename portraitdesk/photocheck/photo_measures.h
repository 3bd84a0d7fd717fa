// The pixel measures of the photo check, without bands or verdicts: where the
// face region and the wall around the head lie, and what the pixels there say.
// Every measure reads only inside the picture, whatever the rectangles given,
// and no more than about kMaxSamples points of a region, whatever its size.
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

// The most points a measure samples in one region: the step grows for larger
// regions, so any face record costs the same bounded work.
constexpr int64_t kMaxSamples = 16384;

// The inner part of the face box that is skin, eyes, nose and mouth on any face:
// the middle half of its width and the middle 70 % of its height (no hair, ears
// or background in its corners).
PixelRegion InnerFaceRegion(const PixelRegion& faceBox);

// The wall around the head: the face box widened by 80 % of its width on each
// side and raised by 60 % of its height, down to the face box's bottom row
// (above the shoulders), less the head: the box widened by 35 % of its width on
// each side (ears and hair beside them) and raised by 30 % of its height (the
// crown, 10 % above the box, and 20 % of hair above the crown).
//
// The wall left out for the hair is not left unjudged: a shadow of the subject
// falls there first. Hair lies alike on both sides of the face, a shadow on one:
// that part (the head allowance without the face box) is compared with its
// mirror image about the face box's centre column.
struct BackgroundBand {
    PixelRegion outer;
    PixelRegion inner;  // excluded
    PixelRegion face;   // the face box: the mirror's centre, and not compared
};
BackgroundBand BackgroundBandAround(const PixelRegion& faceBox);

// Sampling step of the face measures: about 64 samples across the eye distance,
// so a preview frame and its still (twice the pixels) are measured alike, and at
// most kMaxSamples points of `region`.
int32_t FaceSampleStep(int32_t eyeDistancePx, const PixelRegion& region);
// The step that keeps a region within kMaxSamples points.
int32_t CappedStep(int32_t step, const PixelRegion& region);

struct FaceLight {
    double meanLuma = 0;    // 0..255
    double clippedPct = 0;  // samples with luminance >= kClippedLuma
    double crushedPct = 0;  // samples with luminance <= kCrushedLuma
    double contrast = 0;    // standard deviation of the luminance over its mean
    double leftLuma = 0;    // mean of the samples left of the region's centre line
    double rightLuma = 0;   // and right of it
    // Mean colour of the skin on the brighter half of the face (left or right of
    // the centre line): the samples of that half whose luminance lies in its
    // middle half. Light from one side leaves that half lit as the wall is.
    double skinRed = 0, skinGreen = 0, skinBlue = 0;
    int32_t samples = 0;  // 0: nothing was measured
};
constexpr int32_t kClippedLuma = 250;
constexpr int32_t kCrushedLuma = 16;

// Every `step`-th pixel of every `step`-th row of the region (within the picture).
FaceLight MeasureFaceLight(const ImageView& image, const PixelRegion& region, int32_t step);

struct BackgroundStats {
    double meanLuma = 0;
    double unevenness = 0;    // luminance spread about the plane that fits it best
    double edgesPct = 0;      // neighbouring samples that differ by kWallEdgeStep or more
    double colourSpread = 0;  // of the colour differences: sqrt(var(B - Y) + var(R - Y))
    double meanChroma = 0;    // length of the mean colour difference: a tint of the wall
    // Beside and above the head: of the sample pairs mirrored about the face's
    // centre column, the % where one, lit like the wall, is dimmed to kShadowDim
    // of it or less in the other: the subject's shadow on one side.
    double shadowPct = 0;
    int32_t samples = 0;
};
constexpr int32_t kWallEdgeStep = 16;
// A sample is "lit like the wall" from kShadowDim of the wall's mean luminance; its
// mirror is in shadow at kShadowDim of it or less. A smooth fall-off across the
// wall changes the light by far less over the head's width.
constexpr double kShadowDim = 0.8;

// Every `step`-th pixel of every `step`-th row of the band, within `limit` (the
// crop) and the picture. A smooth light fall-off across the wall is a plane of
// luminance and leaves the unevenness at zero.
BackgroundStats MeasureBackground(const ImageView& image, const BackgroundBand& band,
                                  const PixelRegion& limit, int32_t step);

// The skin colour in CIELAB (sRGB, D65): lightness, hue angle in degrees and
// chroma over lightness.
struct SkinColour {
    double lightness = 0;
    double hueDeg = 0;
    double chromaOverLightness = 0;
};
SkinColour SkinColourOf(double red, double green, double blue);
// The locus's C*/L* at a lightness (skin_tones.h), held at its ends.
double SkinLocusAt(double lightness);

// How steep the face's strongest edges are, at the picture's own resolution:
// over windows of kEdgeWindow pixels across and down, from a grid of `step`,
// the largest step between neighbours over the whole change across the window,
// weighted by that change, for the windows with the largest quarter of the
// changes. 1 for an edge from one pixel to the next, 1 / n for an edge blurred
// over n pixels, whatever the face's tone or contrast. Negative when no window
// had a change of kEdgeMinChange or more.
constexpr int32_t kEdgeWindow = 8;
constexpr int32_t kEdgeMinChange = 24;
double EdgeSteepness(const ImageView& image, const PixelRegion& region, int32_t step);

}  // namespace pd
