// The pass bands of the photo check, one plain struct with the defaults that the
// settings start from. A band is closed: a measure equal to a limit passes.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace pd {

struct Band {
    static constexpr double kNone = std::numeric_limits<double>::infinity();
    // Limits beyond this are no limits a measure can meet: the settings refuse
    // them, so no sum or difference of two limits can overflow.
    static constexpr double kLargest = 1e9;
    double min = -kNone;  // -infinity: no lower limit
    double max = kNone;   // +infinity: no upper limit

    bool HasMin() const { return min != -kNone; }
    bool HasMax() const { return max != kNone; }
    bool Contains(double value) const { return value >= min && value <= max; }
    // Inside, but within a tenth of the band's width of a limit (a tenth of the
    // limit itself for a band open on one side).
    bool NearEdge(double value) const;
};

// Where the head should sit in a crop of a given format: the head's height from
// chin to crown and the eye line's height above the crop's bottom edge, both in
// % of the crop height.
struct FramingBands {
    Band headHeight;
    Band eyeLine;
};

// "CropSelect" 0..5: No Cropping, 4/5, 3/4, 1/1, 2/3, Custom.
inline constexpr int32_t kCropFormatCount = 6;

struct PhotoCheckBands {
    // Framing of the centre crop, per crop format. The defaults take the head of
    // a subject framed at any eye-width target (120..180 px) in the centred crop.
    std::array<FramingBands, kCropFormatCount> formats{{
        {{25, 44}, {48, 62}},  // No Cropping, 1080 x 1440
        {{27, 47}, {48, 63}},  // 4/5, 1080 x 1350
        {{25, 44}, {48, 62}},  // 3/4, 1080 x 1440
        {{33, 59}, {48, 66}},  // 1/1, 1080 x 1080
        {{22, 39}, {48, 60}},  // 2/3, 1080 x 1620
        {{}, {45, 75}},        // Custom: any size, head height not judged
    }};
    // The passport profile, for full-frontal face images: chin to crown 70..80 % of
    // the picture height, eye line 50..70 % above the bottom, the face's centre
    // within 5 % of the width of the middle, at least 90 px between the eyes.
    bool passportProfile = false;
    FramingBands passport{{70, 80}, {50, 70}};
    Band passportCentreX{-5, 5};
    Band passportEyeDistance{90, Band::kNone};

    Band centreX{-6, 6};  // face box centre right of the crop centre, % of its width
    // A face crop: the face box's distance from the still's edges, in % of the
    // box width (the crop could not centre a face nearer the edge).
    Band faceEdgeMargin{10, Band::kNone};

    Band wallLuma{150, 250};                 // mean luminance of the wall around the head
    Band clippedPct{-Band::kNone, 5};        // face samples with luminance >= 250
    Band crushedPct{-Band::kNone, 5};        // face samples with luminance <= 16
    Band faceContrast{0.12, Band::kNone};    // face luminance spread over its mean
    Band faceToWall{-Band::kNone, 1.1};      // face over wall mean luminance
    Band sideLight{0.8, Band::kNone};        // darker half over brighter half of the face
    Band wallUnevenness{-Band::kNone, 4};    // luminance spread about a smooth fall-off
    Band wallEdgesPct{-Band::kNone, 1};      // neighbouring samples that differ by an edge
    Band wallColourSpread{-Band::kNone, 8};  // of the colour differences
    Band wallShadowPct{-Band::kNone, 5};     // beside the head, darker than its mirror side
    Band wallChroma{-Band::kNone, 10};       // the wall's tint: neutral by default
    Band skinHue{40, 75};                    // CIELAB hue angle of the face, degrees
    Band skinChromaExcess{-0.15, 0.15};      // C*/L* of the face off the skin locus
    Band sharpness{0.3, Band::kNone};        // steepness of the face's strongest edges
};

// The eye-width band of a target eye width ("Eye Distance Limit", in still
// pixels): the band that ends an auto-zoom run, target + 4 - 4 % .. target + 4 %;
// below a target of 50 that band would be empty, and the band starts at the target.
Band EyeWidthBand(int32_t target);

}  // namespace pd
