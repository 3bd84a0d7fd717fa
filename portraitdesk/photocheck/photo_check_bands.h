// The pass bands of the photo check, one plain struct with the defaults that the
// settings start from. A band is closed: a measure equal to a limit passes.
#pragma once

#include <cstdint>
#include <limits>

namespace pd {

struct Band {
    static constexpr double kNone = std::numeric_limits<double>::infinity();
    double min = -kNone;  // -infinity: no lower limit
    double max = kNone;   // +infinity: no upper limit

    bool HasMin() const { return min != -kNone; }
    bool HasMax() const { return max != kNone; }
    bool Contains(double value) const { return value >= min && value <= max; }
    // Inside, but within a tenth of the band's width of a limit (a tenth of the
    // limit itself for a band open on one side).
    bool NearEdge(double value) const;
};

struct PhotoCheckBands {
    Band centreX{-6, 6};               // face box centre right of the crop centre, % of its width
    Band centreY{-10, 6};              // below the crop centre, % of its height (a face sits high)
    Band headHeight{22, 34};           // face box height, % of the crop height
    Band faceLuma{100, 215};           // mean luminance of the face region, 0..255
    Band clippedPct{-Band::kNone, 5};  // face samples with luminance >= 250
    Band crushedPct{-Band::kNone, 5};  // face samples with luminance <= 16
    Band sideLight{0.8, Band::kNone};  // darker half over brighter half of the face
    Band backgroundLumaSpread{-Band::kNone, 8};    // standard deviation of the luminance
    Band backgroundColourSpread{-Band::kNone, 8};  // of the colour differences
    Band colourCast{-Band::kNone, 10};             // length of the band's mean colour difference
    Band sharpness{40, Band::kNone};               // variance of the Laplacian
};

// The eye-width band of a target eye width ("Eye Distance Limit", in still
// pixels): the band that ends an auto-zoom run, target + 4 - 4 % .. target + 4 %.
Band EyeWidthBand(int32_t target);

}  // namespace pd
