#include "portraitdesk/photocheck/photo_measures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "portraitdesk/photocheck/skin_tones.h"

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

const uint8_t* PixelAt(const ImageView& image, int32_t x, int32_t y) {
    return image.RowFromTop(y) + static_cast<size_t>(x) * image.bytesPerPixel;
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
    band.outer = {faceBox.left - PartOf(w, 80), faceBox.top - PartOf(h, 60),
                  faceBox.right + PartOf(w, 80), faceBox.bottom};
    band.inner = {faceBox.left - PartOf(w, 35), faceBox.top - PartOf(h, 30),
                  faceBox.right + PartOf(w, 35), faceBox.bottom};
    band.face = faceBox;
    return band;
}

int32_t CappedStep(int32_t step, const PixelRegion& region) {
    step = std::max(step, 1);
    if (region.Empty()) return step;
    const double area = static_cast<double>(region.Width()) * region.Height();
    const auto least = static_cast<int32_t>(std::ceil(std::sqrt(area / kMaxSamples)));
    return std::max(step, least);
}

int32_t FaceSampleStep(int32_t eyeDistancePx, const PixelRegion& region) {
    const auto byEyes =
        static_cast<int32_t>(std::max<int64_t>(1, (int64_t{std::max(eyeDistancePx, 0)} + 32) / 64));
    return CappedStep(byEyes, region);
}

FaceLight MeasureFaceLight(const ImageView& image, const PixelRegion& region, int32_t step) {
    FaceLight light;
    const PixelRegion r = Inside(image, region);
    if (r.Empty() || step < 1) return light;
    const int32_t centreTwice = r.left + r.right;  // centre line, doubled to stay whole
    // Per luminance: how many samples; per side of the centre line (left, right,
    // on it) how many and their colour sums.
    std::array<int32_t, 256> counts{};
    std::array<std::array<int32_t, 256>, 3> sideCounts{};
    std::array<std::array<std::array<int64_t, 3>, 256>, 3> colours{};
    int64_t leftSum = 0, rightSum = 0;
    int32_t leftCount = 0, rightCount = 0;
    for (int32_t y = r.top; y < r.bottom; y += step) {
        for (int32_t x = r.left; x < r.right; x += step) {
            const uint8_t* p = PixelAt(image, x, y);
            const int32_t luma = LumaOf(p);
            ++counts[static_cast<size_t>(luma)];
            // Pixel x covers [x, x + 1): left of the line when 2x + 1 < centreTwice.
            size_t side = 2;
            if (2 * x + 1 < centreTwice) {
                leftSum += luma;
                ++leftCount;
                side = 0;
            } else if (2 * x + 1 > centreTwice) {
                rightSum += luma;
                ++rightCount;
                side = 1;
            }
            ++sideCounts[side][static_cast<size_t>(luma)];
            auto& sums = colours[side][static_cast<size_t>(luma)];
            sums[0] += p[0];
            sums[1] += p[1];
            sums[2] += p[2];
        }
    }
    int64_t count = 0, sum = 0, sumSquares = 0, clipped = 0, crushed = 0;
    for (int32_t v = 0; v < 256; ++v) {
        const int64_t n = counts[static_cast<size_t>(v)];
        count += n;
        sum += n * v;
        sumSquares += n * v * v;
        if (v >= kClippedLuma) clipped += n;
        if (v <= kCrushedLuma) crushed += n;
    }
    const double n = static_cast<double>(count);
    light.samples = static_cast<int32_t>(count);
    light.meanLuma = static_cast<double>(sum) / n;
    const double variance =
        std::max(0.0, static_cast<double>(sumSquares) / n - light.meanLuma * light.meanLuma);
    light.contrast = light.meanLuma > 0 ? std::sqrt(variance) / light.meanLuma : 0;
    light.clippedPct = 100.0 * static_cast<double>(clipped) / n;
    light.crushedPct = 100.0 * static_cast<double>(crushed) / n;
    light.leftLuma = leftCount > 0 ? static_cast<double>(leftSum) / leftCount : 0;
    light.rightLuma = rightCount > 0 ? static_cast<double>(rightSum) / rightCount : 0;
    // The skin: on the brighter half (the centre column when a region has no
    // other), the samples from the first quarter of that half's count to the
    // third, darker and brighter features (eyes, brows, lips, highlights) left
    // out. Light from one side changes the skin's lightness, not its colour: the
    // lit half is the one lit as the wall is.
    size_t lit = 2;
    if (leftCount > 0 || rightCount > 0) {
        // Compared as means, without dividing: left / leftCount >= right / rightCount.
        lit = leftCount > 0 && leftSum * std::max(rightCount, 1) >= rightSum * leftCount ? 0 : 1;
    }
    int64_t litCount = 0;
    for (int32_t n : sideCounts[lit]) litCount += n;
    const int64_t from = litCount / 4;
    const int64_t to = std::max<int64_t>(litCount - litCount / 4, from + 1);
    int64_t seen = 0, taken = 0;
    std::array<double, 3> skin{};
    for (size_t v = 0; v < 256; ++v) {
        const int64_t binCount = sideCounts[lit][v];
        if (binCount == 0) continue;
        const int64_t overlap = std::min(seen + binCount, to) - std::max(seen, from);
        if (overlap > 0) {
            const double share = static_cast<double>(overlap) / static_cast<double>(binCount);
            for (size_t c = 0; c < 3; ++c) {
                skin[c] += share * static_cast<double>(colours[lit][v][c]);
            }
            taken += overlap;
        }
        seen += binCount;
    }
    if (taken > 0) {
        light.skinBlue = skin[0] / static_cast<double>(taken);
        light.skinGreen = skin[1] / static_cast<double>(taken);
        light.skinRed = skin[2] / static_cast<double>(taken);
    }
    return light;
}

namespace {

// Least-squares fit of z = a + b x + c y over the samples; x and y are taken
// about the region's centre in units of its size, so the sums stay well scaled.
struct PlaneFit {
    double n = 0, x = 0, y = 0, xx = 0, xy = 0, yy = 0, z = 0, xz = 0, yz = 0, zz = 0;
    void Add(double px, double py, double pz) {
        n += 1;
        x += px;
        y += py;
        xx += px * px;
        xy += px * py;
        yy += py * py;
        z += pz;
        xz += px * pz;
        yz += py * pz;
        zz += pz * pz;
    }
    // Mean square of the residuals; the plain variance when the samples do not
    // span a plane (a single row or column).
    double ResidualVariance() const {
        if (n < 1) return 0;
        const double mean = z / n;
        const double plainVariance = std::max(0.0, zz / n - mean * mean);
        // Normal equations, about the mean: [Sxx Sxy; Sxy Syy] [b c] = [Sxz Syz].
        const double sxx = xx - x * x / n, sxy = xy - x * y / n, syy = yy - y * y / n;
        const double sxz = xz - x * z / n, syz = yz - y * z / n;
        const double det = sxx * syy - sxy * sxy;
        if (!(det > 1e-12 * (sxx * syy + 1e-30))) return plainVariance;
        const double b = (sxz * syy - syz * sxy) / det;
        const double c = (syz * sxx - sxz * sxy) / det;
        const double explained = b * sxz + c * syz;
        return std::max(0.0, plainVariance - explained / n);
    }
};

// The head allowance without the face box, right of the face's centre column,
// paired with its mirror image left of it: the % of pairs (both inside the
// picture and `limit`) where the brighter is lit like the wall and the darker
// has kShadowDim of its light or less.
double MirroredShadowPct(const ImageView& image, const BackgroundBand& band,
                         const PixelRegion& limit, double wallLuma, int32_t step) {
    const PixelRegion& face = band.face;
    if (face.Empty() || wallLuma <= 0) return 0;
    const PixelRegion area = Intersect(Inside(image, band.inner), limit);
    // Column x mirrors to mirrorSum - x: the face box's columns turned about its centre.
    const int64_t mirrorSum = int64_t{face.left} + face.right - 1;
    // The first column whose mirror lies left of it: 2 x > mirrorSum.
    const int64_t halfDown = mirrorSum >= 0 ? mirrorSum / 2 : -((1 - mirrorSum) / 2);
    const auto firstRight = static_cast<int32_t>(halfDown + 1);
    const PixelRegion right = Intersect(area, {firstRight, area.top, area.right, area.bottom});
    if (right.Empty()) return 0;
    step = CappedStep(step, right);
    const double lit = kShadowDim * wallLuma;
    int64_t pairs = 0, shadowed = 0;
    for (int32_t y = right.top; y < right.bottom; y += step) {
        for (int32_t x = right.left; x < right.right; x += step) {
            if (face.Contains(x, y)) {
                const int32_t skip = (face.right - x + step - 1) / step;
                x += (skip - 1) * step;
                continue;
            }
            const int64_t mirrored = mirrorSum - x;
            if (mirrored < area.left || mirrored >= area.right) continue;
            const int32_t a = LumaOf(PixelAt(image, x, y));
            const int32_t b = LumaOf(PixelAt(image, static_cast<int32_t>(mirrored), y));
            const int32_t brighter = std::max(a, b), darker = std::min(a, b);
            ++pairs;
            shadowed += brighter >= lit && darker <= kShadowDim * brighter;
        }
    }
    return pairs > 0 ? 100.0 * static_cast<double>(shadowed) / static_cast<double>(pairs) : 0;
}

}  // namespace

BackgroundStats MeasureBackground(const ImageView& image, const BackgroundBand& band,
                                  const PixelRegion& limit, int32_t step) {
    BackgroundStats stats;
    const PixelRegion r = Intersect(Inside(image, band.outer), limit);
    if (r.Empty() || step < 1) return stats;
    step = CappedStep(step, r);
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double scale = std::max(r.Width(), r.Height());
    const auto sampled = [&](int32_t x, int32_t y) {
        return r.Contains(x, y) && !band.inner.Contains(x, y);
    };
    PlaneFit plane;
    double sumU = 0, sumUU = 0, sumV = 0, sumVV = 0;
    int32_t count = 0, pairs = 0, edges = 0;
    for (int32_t y = r.top; y < r.bottom; y += step) {
        for (int32_t x = r.left; x < r.right; x += step) {
            if (band.inner.Contains(x, y)) {
                // Jump over the excluded box, staying on the step grid.
                const int32_t skip = (band.inner.right - x + step - 1) / step;
                x += (skip - 1) * step;
                continue;
            }
            const uint8_t* p = PixelAt(image, x, y);
            const int32_t luma = LumaOf(p);
            const double u = p[0] - luma;  // blue difference
            const double v = p[2] - luma;  // red difference
            plane.Add((x - cx) / scale, (y - cy) / scale, luma);
            sumU += u;
            sumUU += u * u;
            sumV += v;
            sumVV += v * v;
            ++count;
            // The neighbours on the grid to the right and below, when sampled too.
            if (sampled(x + step, y)) {
                ++pairs;
                edges += std::abs(LumaOf(PixelAt(image, x + step, y)) - luma) >= kWallEdgeStep;
            }
            if (sampled(x, y + step)) {
                ++pairs;
                edges += std::abs(LumaOf(PixelAt(image, x, y + step)) - luma) >= kWallEdgeStep;
            }
        }
    }
    if (count == 0) return stats;
    const double n = count;
    const auto variance = [n](double sum, double sumSquares) {
        return std::max(0.0, sumSquares / n - (sum / n) * (sum / n));
    };
    stats.samples = count;
    stats.meanLuma = plane.z / n;
    stats.unevenness = std::sqrt(plane.ResidualVariance());
    stats.edgesPct = pairs > 0 ? 100.0 * edges / pairs : 0;
    stats.colourSpread = std::sqrt(variance(sumU, sumUU) + variance(sumV, sumVV));
    stats.meanChroma = std::hypot(sumU / n, sumV / n);
    stats.shadowPct = MirroredShadowPct(image, band, limit, stats.meanLuma, step);
    return stats;
}

namespace {

double Linear(double channel) {
    // Above 255 (a skin brought to a brighter light) the curve goes on.
    const double c = std::max(channel, 0.0) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

}  // namespace

SkinColour SkinColourOf(double red, double green, double blue) {
    const double r = Linear(red), g = Linear(green), b = Linear(blue);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    SkinColour colour;
    colour.lightness = 116 * LabF(y) - 16;
    const double a = 500 * (LabF(x) - LabF(y));
    const double bb = 200 * (LabF(y) - LabF(z));
    colour.hueDeg = std::atan2(bb, a) * 180.0 / 3.14159265358979323846;
    colour.chromaOverLightness = colour.lightness > 1 ? std::hypot(a, bb) / colour.lightness : 0;
    return colour;
}

double SkinLocusAt(double lightness) {
    const auto& locus = kSkinLocus;
    if (lightness >= locus.front().lightness) return locus.front().chromaOverLightness;
    for (size_t i = 1; i < locus.size(); ++i) {
        if (lightness >= locus[i].lightness) {
            const SkinLocusPoint& a = locus[i - 1];
            const SkinLocusPoint& b = locus[i];
            const double t = (a.lightness - lightness) / (a.lightness - b.lightness);
            return a.chromaOverLightness + t * (b.chromaOverLightness - a.chromaOverLightness);
        }
    }
    return locus.back().chromaOverLightness;
}

double EdgeSteepness(const ImageView& image, const PixelRegion& region, int32_t step) {
    if (step < 1) return -1;
    // Window starts whose window lies inside the picture.
    const PixelRegion r = Intersect(Inside(image, region),
                                    {0, 0, image.width - kEdgeWindow, image.height - kEdgeWindow});
    if (r.Empty()) return -1;
    // Per whole change across a window (0..255): how many windows, the sum of
    // their largest neighbour steps.
    std::array<int32_t, 256> counts{};
    std::array<int64_t, 256> steepest{};
    int32_t across[kEdgeWindow + 1];
    int32_t down[kEdgeWindow + 1];
    for (int32_t y = r.top; y < r.bottom; y += step) {
        for (int32_t x = r.left; x < r.right; x += step) {
            for (int32_t i = 0; i <= kEdgeWindow; ++i) {
                across[i] = LumaOf(PixelAt(image, x + i, y));
                down[i] = LumaOf(PixelAt(image, x, y + i));
            }
            for (const int32_t* line : {across, down}) {
                const int32_t change = std::abs(line[kEdgeWindow] - line[0]);
                if (change < kEdgeMinChange) continue;
                int32_t largest = 0;
                for (int32_t i = 0; i < kEdgeWindow; ++i)
                    largest = std::max(largest, std::abs(line[i + 1] - line[i]));
                ++counts[static_cast<size_t>(change)];
                steepest[static_cast<size_t>(change)] += std::min(largest, change);
            }
        }
    }
    int64_t windows = 0;
    for (int32_t n : counts) windows += n;
    if (windows == 0) return -1;
    // The strongest quarter of the windows, from the largest change down.
    const int64_t wanted = std::max<int64_t>(1, windows / 4);
    int64_t taken = 0;
    double steepSum = 0, changeSum = 0;
    for (int32_t change = 255; change >= kEdgeMinChange && taken < wanted; --change) {
        const int32_t n = counts[static_cast<size_t>(change)];
        if (n == 0) continue;
        steepSum += static_cast<double>(steepest[static_cast<size_t>(change)]);
        changeSum += static_cast<double>(n) * change;
        taken += n;
    }
    return steepSum / changeSum;
}

}  // namespace pd
