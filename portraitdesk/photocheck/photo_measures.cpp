#include "portraitdesk/photocheck/photo_measures.h"

#include <algorithm>
#include <cmath>

namespace pd {

namespace {

// A rounded fraction of a length, in 64 bits so no face box can overflow it.
int32_t PartOf(int32_t length, int32_t percent) {
    return static_cast<int32_t>((int64_t{length} * percent + 50) / 100);
}

// The region limited to the picture.
PixelRegion Inside(const ImageView& image, const PixelRegion& region) {
    return Intersect(region, WholeImage(image));
}

}  // namespace

PixelRegion Intersect(const PixelRegion& a, const PixelRegion& b) {
    PixelRegion r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    if (r.Empty()) return {};
    return r;
}

PixelRegion WholeImage(const ImageView& image) {
    if (!image.Valid()) return {};
    return {0, 0, image.width, image.height};
}

PixelRegion InnerFaceRegion(const PixelRegion& faceBox) {
    const int32_t w = faceBox.Width();
    const int32_t h = faceBox.Height();
    if (w <= 0 || h <= 0) return {};
    return {faceBox.left + PartOf(w, 25), faceBox.top + PartOf(h, 15),
            faceBox.right - PartOf(w, 25), faceBox.bottom - PartOf(h, 15)};
}

BackgroundBand BackgroundBandAround(const PixelRegion& faceBox) {
    const int32_t w = faceBox.Width();
    const int32_t h = faceBox.Height();
    if (w <= 0 || h <= 0) return {};
    BackgroundBand band;
    band.outer = {faceBox.left - PartOf(w, 50), faceBox.top - PartOf(h, 30),
                  faceBox.right + PartOf(w, 50), faceBox.bottom};
    band.inner = {faceBox.left - PartOf(w, 20), faceBox.top - PartOf(h, 15),
                  faceBox.right + PartOf(w, 20), faceBox.bottom};
    return band;
}

int32_t FaceSampleStep(int32_t eyeDistancePx) {
    return std::max<int32_t>(1, (eyeDistancePx + 32) / 64);
}

FaceLight MeasureFaceLight(const ImageView& image, const PixelRegion& region, int32_t step) {
    FaceLight light;
    const PixelRegion r = Inside(image, region);
    if (r.Empty() || step < 1) return light;
    const int32_t bpp = image.bytesPerPixel;
    const int32_t centreTwice = r.left + r.right;  // centre line, doubled to stay whole
    int64_t sum = 0, leftSum = 0, rightSum = 0;
    int32_t count = 0, leftCount = 0, rightCount = 0, clipped = 0, crushed = 0;
    for (int32_t y = r.top; y < r.bottom; y += step) {
        const uint8_t* row = image.RowFromTop(y);
        for (int32_t x = r.left; x < r.right; x += step) {
            const int32_t luma = LumaOf(row + static_cast<size_t>(x) * bpp);
            sum += luma;
            ++count;
            clipped += luma >= kClippedLuma;
            crushed += luma <= kCrushedLuma;
            // Pixel x covers [x, x + 1): left of the line when 2x + 1 < centreTwice.
            if (2 * x + 1 < centreTwice) {
                leftSum += luma;
                ++leftCount;
            } else if (2 * x + 1 > centreTwice) {
                rightSum += luma;
                ++rightCount;
            }
        }
    }
    light.samples = count;
    light.meanLuma = static_cast<double>(sum) / count;
    light.clippedPct = 100.0 * clipped / count;
    light.crushedPct = 100.0 * crushed / count;
    light.leftLuma = leftCount > 0 ? static_cast<double>(leftSum) / leftCount : 0;
    light.rightLuma = rightCount > 0 ? static_cast<double>(rightSum) / rightCount : 0;
    return light;
}

BackgroundStats MeasureBackground(const ImageView& image, const BackgroundBand& band,
                                  const PixelRegion& limit, int32_t step) {
    BackgroundStats stats;
    const PixelRegion r = Intersect(Inside(image, band.outer), limit);
    if (r.Empty() || step < 1) return stats;
    const int32_t bpp = image.bytesPerPixel;
    double sumY = 0, sumYY = 0, sumU = 0, sumUU = 0, sumV = 0, sumVV = 0;
    int32_t count = 0;
    for (int32_t y = r.top; y < r.bottom; y += step) {
        const uint8_t* row = image.RowFromTop(y);
        for (int32_t x = r.left; x < r.right; x += step) {
            if (band.inner.Contains(x, y)) {
                // Jump over the excluded box, staying on the step grid.
                const int32_t skip = (band.inner.right - x + step - 1) / step;
                x += (skip - 1) * step;
                continue;
            }
            const uint8_t* p = row + static_cast<size_t>(x) * bpp;
            const double luma = LumaOf(p);
            const double u = p[0] - luma;  // blue difference
            const double v = p[2] - luma;  // red difference
            sumY += luma;
            sumYY += luma * luma;
            sumU += u;
            sumUU += u * u;
            sumV += v;
            sumVV += v * v;
            ++count;
        }
    }
    if (count == 0) return stats;
    const double n = count;
    const auto variance = [n](double sum, double sumSquares) {
        return std::max(0.0, sumSquares / n - (sum / n) * (sum / n));
    };
    stats.samples = count;
    stats.meanLuma = sumY / n;
    stats.lumaSpread = std::sqrt(variance(sumY, sumYY));
    stats.colourSpread = std::sqrt(variance(sumU, sumUU) + variance(sumV, sumVV));
    stats.meanChroma = std::hypot(sumU / n, sumV / n);
    return stats;
}

double LaplacianVariance(const ImageView& image, const PixelRegion& region, int32_t step) {
    if (step < 1) return -1;
    // Points whose four neighbours lie inside the picture.
    const PixelRegion r =
        Intersect(Inside(image, region), {step, step, image.width - step, image.height - step});
    if (r.Empty()) return -1;
    const int32_t bpp = image.bytesPerPixel;
    const size_t across = static_cast<size_t>(step) * bpp;
    double sum = 0, sumSquares = 0;
    int32_t count = 0;
    for (int32_t y = r.top; y < r.bottom; y += step) {
        const uint8_t* above = image.RowFromTop(y - step);
        const uint8_t* row = image.RowFromTop(y);
        const uint8_t* below = image.RowFromTop(y + step);
        for (int32_t x = r.left; x < r.right; x += step) {
            const size_t at = static_cast<size_t>(x) * bpp;
            const double laplacian = 4.0 * LumaOf(row + at) - LumaOf(row + at - across) -
                                     LumaOf(row + at + across) - LumaOf(above + at) -
                                     LumaOf(below + at);
            sum += laplacian;
            sumSquares += laplacian * laplacian;
            ++count;
        }
    }
    const double mean = sum / count;
    return std::max(0.0, sumSquares / count - mean * mean);
}

}  // namespace pd
