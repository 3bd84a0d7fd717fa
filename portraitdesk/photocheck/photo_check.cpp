#include "portraitdesk/photocheck/photo_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "portraitdesk/photocheck/photo_measures.h"
#include "portraitdesk/photocheck/skin_tones.h"

namespace pd {

namespace {

// The operator's hints.
constexpr const char* kNoFaceFound = "No face found";
constexpr const char* kZoomIn = "Zoom in";
constexpr const char* kZoomOut = "Zoom out";
constexpr const char* kMoveLeft = "Move left";
constexpr const char* kMoveRight = "Move right";
constexpr const char* kCameraUp = "Camera up";
constexpr const char* kCameraDown = "Camera down";
constexpr const char* kCloser = "Closer";
constexpr const char* kFurther = "Further";
constexpr const char* kRaiseCropBox = "Raise the crop box";
constexpr const char* kLowerCropBox = "Lower the crop box";
constexpr const char* kTooDark = "Too dark";
constexpr const char* kTooBright = "Too bright";
constexpr const char* kWashedOut = "Washed out";
constexpr const char* kShadowOnOneSide = "Shadow on one side";
constexpr const char* kBackgroundNotPlain = "Background not plain";
constexpr const char* kWallColourHint = "Wall colour";
constexpr const char* kColourCast = "Colour cast";
constexpr const char* kBlurred = "Blurred";

struct CheckText {
    const char* name;
    const char* key;
};
constexpr CheckText kCheckTexts[kCheckCount] = {
    {"face", "face"},
    {"eye width", "eye_width"},
    {"centring", "centring"},
    {"head size", "head_size"},
    {"exposure", "exposure"},
    {"side light", "side_light"},
    {"background", "background"},
    {"wall colour", "wall_colour"},
    {"colour cast", "colour_cast"},
    {"sharpness", "sharpness"},
};

CheckResult& Slot(PhotoCheckReport& report, CheckId id) {
    return report.checks[static_cast<size_t>(id)];
}

void Add(CheckResult& result, const char* key, double value, const Band& band) {
    result.measures[static_cast<size_t>(result.measureCount++)] = {key, value, band};
}

// Fail when a measure is outside its band, near when one is close to a limit.
void Judge(CheckResult& result) {
    result.state = CheckState::kPass;
    for (int32_t i = 0; i < result.measureCount; ++i) {
        const Measure& m = result.measures[static_cast<size_t>(i)];
        if (!m.Passes()) {
            result.state = CheckState::kFail;
            return;
        }
        if (m.band.NearEdge(m.value)) result.state = CheckState::kNear;
    }
}

const Measure* FirstFailing(const CheckResult& r) {
    for (int32_t i = 0; i < r.measureCount; ++i) {
        if (!r.measures[static_cast<size_t>(i)].Passes())
            return &r.measures[static_cast<size_t>(i)];
    }
    return nullptr;
}

// How far a value lies outside its band, in units of the band's width; for a
// band open on one side, of the limit it crossed (at least 1). The same rule for
// every measure, so two axes of one check compare alike.
double Excess(const Measure& m) {
    const Band& b = m.band;
    const double below = b.HasMin() ? b.min - m.value : 0;
    const double above = b.HasMax() ? m.value - b.max : 0;
    const double outside = std::max({0.0, below, above});
    if (outside == 0) return 0;
    const double unit = b.HasMin() && b.HasMax()
                            ? b.max / 2 - b.min / 2
                            : std::max(1.0, std::fabs(below > 0 ? b.min : b.max));
    return outside / std::max(unit, 1e-9);
}

PixelRegion RegionOf(const FaceRectangle& box) {
    return {box.left, box.top, box.right, box.bottom};
}

PixelRegion RegionOf(const CropRect& crop) {
    return {crop.left, crop.top, crop.left + crop.width, crop.top + crop.height};
}

// The crop limited to the picture; a crop without area there is all of it. Without
// a picture, the crop as given.
PixelRegion CropRegion(const PhotoCheckInput& input) {
    const PixelRegion crop = RegionOf(input.crop);
    if (!input.image.Valid()) return crop;
    const PixelRegion inside = Intersect(crop, WholeImage(input.image));
    return inside.Empty() ? WholeImage(input.image) : inside;
}

// The head's rows estimated from the face box (skin_tones.h), doubled to stay
// exact: the crown, the eye line and the chin.
struct HeadRows {
    double crown, eyeLine, chin;
};
HeadRows HeadRowsOf(const FaceRectangle& box) {
    const double height = static_cast<double>(int64_t{box.bottom} - box.top);
    return {box.top - kCrownAboveBox * height, box.top + kEyeLineInBox * height,
            static_cast<double>(box.bottom)};
}

const FramingBands& FramingOf(const PhotoCheckInput& in, const PhotoCheckBands& bands) {
    if (bands.passportProfile) return bands.passport;
    const int32_t format =
        in.cropFormat >= 0 && in.cropFormat < kCropFormatCount ? in.cropFormat : 0;
    return bands.formats[static_cast<size_t>(format)];
}

void CheckEyeWidth(const PhotoCheckInput& in, const PhotoCheckBands& bands, CheckResult& r) {
    const double width = static_cast<double>(in.face.eyeDistance) * in.stillPixelsPer;
    Add(r, "eye_width_px", width, EyeWidthBand(in.eyeWidthTarget));
    if (bands.passportProfile) Add(r, "eye_distance_px", width, bands.passportEyeDistance);
    Judge(r);
    if (r.Failed()) {
        const Measure* m = FirstFailing(r);
        const bool narrow = m->value < m->band.min;
        r.reason = narrow ? "Eye width below the target" : "Eye width above the target";
        r.hint = narrow ? kZoomIn : kZoomOut;
    }
}

// A centre crop: the face's centre across and the eye line's height against the
// format's bands; the hint follows the axis that lies further outside.
void CheckCentring(const PhotoCheckInput& in, const PixelRegion& crop, const PhotoCheckBands& bands,
                   CheckResult& r) {
    if (crop.Empty()) return;
    const FaceRectangle& f = in.face.box;
    // Centres doubled, so they stay whole numbers.
    const double dx = (int64_t{f.left} + f.right) - (int64_t{crop.left} + crop.right);
    const double eyeLine = 100.0 * (crop.bottom - HeadRowsOf(f).eyeLine) / crop.Height();
    Add(r, "centre_x_pct", 50.0 * dx / crop.Width(),
        bands.passportProfile ? bands.passportCentreX : bands.centreX);
    Add(r, "eye_line_pct", eyeLine, FramingOf(in, bands).eyeLine);
    Judge(r);
    if (!r.Failed()) return;
    const Measure& x = r.measures[0];
    const Measure& y = r.measures[1];
    if (Excess(x) >= Excess(y)) {
        const bool right = x.value > x.band.max;
        r.reason = right ? "Face right of centre" : "Face left of centre";
        r.hint = right ? kMoveLeft : kMoveRight;
    } else {
        const bool high = y.value > y.band.max;
        r.reason = high ? "Eye line too high" : "Eye line too low";
        r.hint = high ? kCameraUp : kCameraDown;
    }
}

// A face crop: the crop centres the face, unless the face box met the still's
// edge; only the margin to the nearest edge is judged.
void CheckFaceCropCentring(const PhotoCheckInput& in, const PixelRegion& picture,
                           const PhotoCheckBands& bands, CheckResult& r) {
    const PixelRegion still =
        in.still.width > 0 && in.still.height > 0 ? RegionOf(in.still) : picture;
    const FaceRectangle& f = in.face.box;
    const double width = std::max<int64_t>(1, int64_t{f.right} - f.left);
    const double margins[4] = {static_cast<double>(int64_t{f.left} - still.left),
                               static_cast<double>(int64_t{still.right} - f.right),
                               static_cast<double>(int64_t{f.top} - still.top),
                               static_cast<double>(int64_t{still.bottom} - f.bottom)};
    const size_t nearest = static_cast<size_t>(std::min_element(margins, margins + 4) - margins);
    Add(r, "face_edge_margin_pct", 100.0 * margins[nearest] / width, bands.faceEdgeMargin);
    Judge(r);
    if (!r.Failed()) return;
    static const char* const kReasons[] = {"Face at the left edge", "Face at the right edge",
                                           "Face at the top edge", "Face at the bottom edge"};
    static const char* const kHints[] = {kMoveRight, kMoveLeft, kCameraUp, kCameraDown};
    r.reason = kReasons[nearest];
    r.hint = kHints[nearest];
}

void CheckHeadSize(const PhotoCheckInput& in, const PixelRegion& crop, const PhotoCheckBands& bands,
                   CheckResult& r) {
    if (crop.Empty()) return;
    const HeadRows head = HeadRowsOf(in.face.box);
    const Band& band = FramingOf(in, bands).headHeight;
    Add(r, "head_height_pct", 100.0 * (head.chin - head.crown) / crop.Height(), band);
    Judge(r);
    if (r.Failed()) {
        const bool small = r.measures[0].value < band.min;
        r.reason = small ? "Head too small" : "Head too large";
        r.hint = small ? kCloser : kFurther;
    }
}

// A face crop: the whole head, crown to chin, inside the crop.
void CheckHeadInFaceCrop(const PhotoCheckInput& in, const PixelRegion& crop, CheckResult& r) {
    if (crop.Empty()) return;
    const HeadRows head = HeadRowsOf(in.face.box);
    const Band inside{0, Band::kNone};
    Add(r, "crown_margin_pct", 100.0 * (head.crown - crop.top) / crop.Height(), inside);
    Add(r, "chin_margin_pct", 100.0 * (crop.bottom - head.chin) / crop.Height(), inside);
    Judge(r);
    if (r.Failed()) {
        const bool crown = !r.measures[0].Passes();
        r.reason = crown ? "The crop cuts the top of the head" : "The crop cuts the chin";
        r.hint = crown ? kRaiseCropBox : kLowerCropBox;
    }
}

// The wall's own exposure and the face against it count when the wall is plain
// (a busy or shadowed wall's mean says nothing of the light).
void CheckExposure(const FaceLight& light, const BackgroundStats& wall, bool wallPlain,
                   const PhotoCheckBands& bands, CheckResult& r) {
    if (wallPlain) Add(r, "wall_luma", wall.meanLuma, bands.wallLuma);
    Add(r, "clipped_pct", light.clippedPct, bands.clippedPct);
    Add(r, "crushed_pct", light.crushedPct, bands.crushedPct);
    Add(r, "face_contrast", light.contrast, bands.faceContrast);
    if (wallPlain && wall.meanLuma > 0) {
        Add(r, "face_to_wall", light.meanLuma / wall.meanLuma, bands.faceToWall);
    }
    Judge(r);
    if (!r.Failed()) return;
    // The first measure out of its band names the fault.
    const Measure& m = *FirstFailing(r);
    const std::string_view key = m.key;
    bool dark = m.value < m.band.min;
    if (key == "crushed_pct") dark = true;
    if (key == "clipped_pct" || key == "face_to_wall") dark = false;
    if (key == "face_contrast") {
        r.reason = "Face washed out";
        r.hint = kWashedOut;
        return;
    }
    r.reason = dark ? "Picture underexposed" : "Picture overexposed";
    r.hint = dark ? kTooDark : kTooBright;
}

void CheckSideLight(const FaceLight& light, const PhotoCheckBands& bands, CheckResult& r) {
    const double brighter = std::max(light.leftLuma, light.rightLuma);
    const double ratio = brighter > 0 ? std::min(light.leftLuma, light.rightLuma) / brighter : 1.0;
    Add(r, "side_light_ratio", ratio, bands.sideLight);
    Judge(r);
    if (r.Failed()) {
        r.reason = light.leftLuma < light.rightLuma ? "Left half of the face darker"
                                                    : "Right half of the face darker";
        r.hint = kShadowOnOneSide;
    }
}

void CheckBackground(const BackgroundStats& stats, const PhotoCheckBands& bands, CheckResult& r) {
    Add(r, "wall_unevenness", stats.unevenness, bands.wallUnevenness);
    Add(r, "wall_edges_pct", stats.edgesPct, bands.wallEdgesPct);
    Add(r, "wall_colour_spread", stats.colourSpread, bands.wallColourSpread);
    Add(r, "wall_shadow_pct", stats.shadowPct, bands.wallShadowPct);
    Judge(r);
    if (r.Failed()) {
        r.reason = "Shadow, texture or clutter on the wall around the head";
        r.hint = kBackgroundNotPlain;
    }
}

void CheckWallColour(const BackgroundStats& stats, const PhotoCheckBands& bands, CheckResult& r) {
    Add(r, "wall_chroma", stats.meanChroma, bands.wallChroma);
    Judge(r);
    if (r.Failed()) {
        r.reason = "Wall tinted beyond its band";
        r.hint = kWallColourHint;
    }
}

// The skin's colour against the colours of skin lit white. A picture whose plain
// wall lies outside its band was lit too much or too little: the skin is first
// brought to the light that puts the wall at the tones' white wall, so that the
// exposure fault is not told twice.
//
// A skin channel at the clipping level (a strong warm lamp on a very light face
// clips the red) reads less than the light gave it: the colour measured is a
// bound, not the colour. Such a skin fails when it fails both as measured and
// with its clipped channels raised to kClippedRaise times their reading (what
// the light could have given them), on the same measure: the cast is then
// beyond the band whatever the clipped channels held. Otherwise its colour is
// not judged: the clipped face is the exposure's to tell.
constexpr double kClippedRaise = 1.5;

void CheckColourCast(const FaceLight& light, const BackgroundStats& wall, bool wallPlain,
                     const PhotoCheckBands& bands, CheckResult& r) {
    double gain = 1;
    if (wallPlain && wall.meanLuma > 0 && wall.meanLuma < kClippedLuma &&
        !bands.wallLuma.Contains(wall.meanLuma)) {
        gain = std::clamp(kToneWhiteWall / wall.meanLuma, 0.25, 4.0);
    }
    const double channels[3] = {light.skinRed, light.skinGreen, light.skinBlue};
    const auto judged = [&](double raise) {
        double c[3];
        for (size_t i = 0; i < 3; ++i) {
            c[i] = gain * channels[i] * (channels[i] >= kClippedLuma ? raise : 1.0);
        }
        CheckResult result;
        result.id = r.id;
        const SkinColour skin = SkinColourOf(c[0], c[1], c[2]);
        Add(result, "skin_hue_deg", skin.hueDeg, bands.skinHue);
        Add(result, "skin_chroma_excess", skin.chromaOverLightness - SkinLocusAt(skin.lightness),
            bands.skinChromaExcess);
        Judge(result);
        return result;
    };
    const CheckResult measured = judged(1.0);
    const bool clipped = std::max({channels[0], channels[1], channels[2]}) >= kClippedLuma;
    if (clipped) {
        if (!measured.Failed()) return;
        const CheckResult raised = judged(kClippedRaise);
        bool beyond = false;
        for (size_t i = 0; i < 2; ++i) {
            const Measure& a = measured.measures[i];
            const Measure& b = raised.measures[i];
            beyond = beyond || (!a.Passes() && !b.Passes() &&
                                (a.value > a.band.max) == (b.value > b.band.max));
        }
        if (!beyond) return;
    }
    r = measured;
    if (r.Failed()) {
        r.reason = "Skin colour off the colours of skin in white light";
        r.hint = kColourCast;
    }
}

void CheckSharpness(double steepness, const PhotoCheckBands& bands, CheckResult& r) {
    Add(r, "edge_steepness", steepness, bands.sharpness);
    Judge(r);
    if (r.Failed()) {
        r.reason = "Face not sharp";
        r.hint = kBlurred;
    }
}

// Coordinates far outside any picture are brought to +-2^24, so that no sum or
// difference of them can overflow; what lies inside a picture is unchanged.
constexpr int32_t kFar = 1 << 24;

PhotoCheckInput Tamed(PhotoCheckInput input) {
    const auto tame = [](int32_t& v) { v = std::clamp(v, -kFar, kFar); };
    tame(input.face.box.left);
    tame(input.face.box.top);
    tame(input.face.box.right);
    tame(input.face.box.bottom);
    tame(input.face.eyeDistance);
    tame(input.crop.left);
    tame(input.crop.top);
    tame(input.crop.width);
    tame(input.crop.height);
    tame(input.still.left);
    tame(input.still.top);
    tame(input.still.width);
    tame(input.still.height);
    input.stillPixelsPer = std::clamp(input.stillPixelsPer, 1, 16);
    return input;
}

}  // namespace

PhotoCheckReport RunPhotoCheck(const PhotoCheckInput& given, const PhotoCheckBands& bands) {
    const PhotoCheckInput input = Tamed(given);
    PhotoCheckReport report;
    for (int32_t i = 0; i < kCheckCount; ++i)
        report.checks[static_cast<size_t>(i)].id = static_cast<CheckId>(i);

    CheckResult& face = Slot(report, CheckId::kFace);
    Add(face, "face_found", input.face.found ? 1 : 0, Band{1, 1});
    Judge(face);
    if (face.Failed()) {
        face.reason = "No face in the picture";
        face.hint = kNoFaceFound;
        return report;
    }

    const PixelRegion crop = CropRegion(input);
    CheckEyeWidth(input, bands, Slot(report, CheckId::kEyeWidth));
    if (input.cropKind == CropKind::kFace) {
        const PixelRegion picture = input.image.Valid() ? WholeImage(input.image) : crop;
        CheckFaceCropCentring(input, picture, bands, Slot(report, CheckId::kCentring));
        CheckHeadInFaceCrop(input, crop, Slot(report, CheckId::kHeadSize));
    } else {
        CheckCentring(input, crop, bands, Slot(report, CheckId::kCentring));
        CheckHeadSize(input, crop, bands, Slot(report, CheckId::kHeadSize));
    }
    if (!input.image.Valid()) return report;

    const PixelRegion faceBox = RegionOf(input.face.box);
    const PixelRegion inner = Intersect(InnerFaceRegion(faceBox), WholeImage(input.image));
    const int32_t step = FaceSampleStep(input.face.eyeDistance, inner);
    const FaceLight light = MeasureFaceLight(input.image, inner, step);
    // The wall is sampled on every second point of the face measures' grid: its
    // statistics change slowly, so a quarter of the points measures them well.
    const BackgroundStats wall =
        MeasureBackground(input.image, BackgroundBandAround(faceBox), crop, 2 * step);
    if (wall.samples > 0) {
        CheckBackground(wall, bands, Slot(report, CheckId::kBackground));
        CheckWallColour(wall, bands, Slot(report, CheckId::kWallColour));
    }
    const bool wallPlain = wall.samples > 0 && !report[CheckId::kBackground].Failed();
    if (light.samples > 0) {
        CheckExposure(light, wall, wallPlain, bands, Slot(report, CheckId::kExposure));
        CheckSideLight(light, bands, Slot(report, CheckId::kSideLight));
        // The colour of a face that is clipped, crushed or washed out tells
        // nothing about the light's colour: judged only on a face the exposure
        // measures of the face itself pass.
        const CheckResult& exposure = report[CheckId::kExposure];
        bool faceExposed = true;
        for (int32_t i = 0; i < exposure.measureCount; ++i) {
            const Measure& m = exposure.measures[static_cast<size_t>(i)];
            const std::string_view key = m.key;
            if (key != "wall_luma" && key != "face_to_wall" && !m.Passes()) faceExposed = false;
        }
        if (faceExposed) {
            CheckColourCast(light, wall, wallPlain, bands, Slot(report, CheckId::kColourCast));
        }
    }
    // Edges are steep or not at the picture's own pixels: the windows start on a
    // grid, each window reads neighbouring pixels.
    const double steepness = EdgeSteepness(input.image, inner, CappedStep(step, inner) * 2);
    if (steepness >= 0) CheckSharpness(steepness, bands, Slot(report, CheckId::kSharpness));
    return report;
}

const char* FirstFailingHint(const PhotoCheckReport& report) {
    for (const CheckResult& result : report.checks) {
        if (result.Failed()) return result.hint;
    }
    return "";
}

CheckState OverallState(const PhotoCheckReport& report) {
    CheckState worst = CheckState::kPass;
    for (const CheckResult& result : report.checks) {
        if (result.state == CheckState::kFail) return CheckState::kFail;
        if (result.state == CheckState::kNear) worst = CheckState::kNear;
    }
    return worst;
}

const char* CheckName(CheckId id) { return kCheckTexts[static_cast<size_t>(id)].name; }
const char* CheckKey(CheckId id) { return kCheckTexts[static_cast<size_t>(id)].key; }

std::string DescribeCheck(const CheckResult& result) {
    static const char* const kStates[] = {"pass", "near the limit", "fail", "not measured"};
    std::string line =
        std::string(CheckName(result.id)) + ": " + kStates[static_cast<size_t>(result.state)];
    if (result.Failed()) line += std::string(", ") + result.hint;
    if (result.measureCount == 0) return line;
    line += " (";
    for (int32_t i = 0; i < result.measureCount; ++i) {
        const Measure& m = result.measures[static_cast<size_t>(i)];
        char text[160];
        char low[32] = "";
        char high[32] = "";
        if (m.band.HasMin()) std::snprintf(low, sizeof low, "%g", m.band.min);
        if (m.band.HasMax()) std::snprintf(high, sizeof high, "%g", m.band.max);
        std::snprintf(text, sizeof text, "%s%s %.4g, band %s..%s", i > 0 ? "; " : "", m.key,
                      m.value, low, high);
        line += text;
    }
    return line + ")";
}

}  // namespace pd
