#include "portraitdesk/photocheck/photo_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "portraitdesk/photocheck/photo_measures.h"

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
constexpr const char* kTooDark = "Too dark";
constexpr const char* kTooBright = "Too bright";
constexpr const char* kShadowOnOneSide = "Shadow on one side";
constexpr const char* kBackgroundNotPlain = "Background not plain";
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

// How far a value lies outside its band, in half-widths of the band (0 inside).
double Excess(const Measure& m) {
    const double half = (m.band.max - m.band.min) / 2;
    const double outside = std::max({0.0, m.band.min - m.value, m.value - m.band.max});
    return half > 0 && std::isfinite(half) ? outside / half : outside;
}

PixelRegion RegionOf(const FaceRectangle& box) {
    return {box.left, box.top, box.right, box.bottom};
}

// The crop limited to the picture; a crop without area there is all of it. Without
// a picture, the crop as given.
PixelRegion CropRegion(const PhotoCheckInput& input) {
    const PixelRegion crop{input.crop.left, input.crop.top, input.crop.left + input.crop.width,
                           input.crop.top + input.crop.height};
    if (!input.image.Valid()) return crop;
    const PixelRegion inside = Intersect(crop, WholeImage(input.image));
    return inside.Empty() ? WholeImage(input.image) : inside;
}

void CheckEyeWidth(const PhotoCheckInput& in, CheckResult& r) {
    const double width = static_cast<double>(in.face.eyeDistance) * in.stillPixelsPer;
    Add(r, "eye_width_px", width, EyeWidthBand(in.eyeWidthTarget));
    Judge(r);
    if (r.Failed()) {
        const bool narrow = width < r.measures[0].band.min;
        r.reason = narrow ? "Eye width below the target" : "Eye width above the target";
        r.hint = narrow ? kZoomIn : kZoomOut;
    }
}

void CheckCentring(const PhotoCheckInput& in, const PixelRegion& crop, const PhotoCheckBands& bands,
                   CheckResult& r) {
    if (crop.Empty()) return;
    const FaceRectangle& f = in.face.box;
    // Centres doubled, so they stay whole numbers.
    const double dx = (int64_t{f.left} + f.right) - (int64_t{crop.left} + crop.right);
    const double dy = (int64_t{f.top} + f.bottom) - (int64_t{crop.top} + crop.bottom);
    Add(r, "centre_x_pct", 50.0 * dx / crop.Width(), bands.centreX);
    Add(r, "centre_y_pct", 50.0 * dy / crop.Height(), bands.centreY);
    Judge(r);
    if (!r.Failed()) return;
    const Measure& x = r.measures[0];
    const Measure& y = r.measures[1];
    if (Excess(x) >= Excess(y)) {
        const bool right = x.value > x.band.max;
        r.reason = right ? "Face right of centre" : "Face left of centre";
        r.hint = right ? kMoveLeft : kMoveRight;
    } else {
        const bool high = y.value < y.band.min;
        r.reason = high ? "Face above centre" : "Face below centre";
        r.hint = high ? kCameraUp : kCameraDown;
    }
}

void CheckHeadSize(const PhotoCheckInput& in, const PixelRegion& crop, const PhotoCheckBands& bands,
                   CheckResult& r) {
    if (crop.Empty()) return;
    const double height = int64_t{in.face.box.bottom} - in.face.box.top;
    Add(r, "head_height_pct", 100.0 * height / crop.Height(), bands.headHeight);
    Judge(r);
    if (r.Failed()) {
        const bool small = r.measures[0].value < bands.headHeight.min;
        r.reason = small ? "Head too small" : "Head too large";
        r.hint = small ? kCloser : kFurther;
    }
}

void CheckExposure(const FaceLight& light, const PhotoCheckBands& bands, CheckResult& r) {
    Add(r, "face_luma", light.meanLuma, bands.faceLuma);
    Add(r, "clipped_pct", light.clippedPct, bands.clippedPct);
    Add(r, "crushed_pct", light.crushedPct, bands.crushedPct);
    Judge(r);
    if (!r.Failed()) return;
    // The mean decides when it is out of its band, else the clipped or crushed
    // share that is; with both out, the side of the band's middle the mean is on.
    const bool crushed = !bands.crushedPct.Contains(light.crushedPct);
    const bool clipped = !bands.clippedPct.Contains(light.clippedPct);
    bool dark = light.meanLuma < (bands.faceLuma.min + bands.faceLuma.max) / 2;
    if (!bands.faceLuma.Contains(light.meanLuma)) {
        dark = light.meanLuma < bands.faceLuma.min;
    } else if (crushed != clipped) {
        dark = crushed;
    }
    r.reason = dark ? "Face underexposed" : "Face overexposed";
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
    Add(r, "background_luma_spread", stats.lumaSpread, bands.backgroundLumaSpread);
    Add(r, "background_colour_spread", stats.colourSpread, bands.backgroundColourSpread);
    Judge(r);
    if (r.Failed()) {
        r.reason = "Uneven background around the head";
        r.hint = kBackgroundNotPlain;
    }
}

void CheckColourCast(const BackgroundStats& stats, const PhotoCheckBands& bands, CheckResult& r) {
    Add(r, "background_chroma", stats.meanChroma, bands.colourCast);
    Judge(r);
    if (r.Failed()) {
        r.reason = "Background tinted";
        r.hint = kColourCast;
    }
}

void CheckSharpness(double variance, const PhotoCheckBands& bands, CheckResult& r) {
    Add(r, "laplacian_variance", variance, bands.sharpness);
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
    CheckEyeWidth(input, Slot(report, CheckId::kEyeWidth));
    CheckCentring(input, crop, bands, Slot(report, CheckId::kCentring));
    CheckHeadSize(input, crop, bands, Slot(report, CheckId::kHeadSize));
    if (!input.image.Valid()) return report;

    const PixelRegion faceBox = RegionOf(input.face.box);
    const PixelRegion inner = InnerFaceRegion(faceBox);
    const int32_t step = FaceSampleStep(input.face.eyeDistance);
    const FaceLight light = MeasureFaceLight(input.image, inner, step);
    if (light.samples > 0) {
        CheckExposure(light, bands, Slot(report, CheckId::kExposure));
        CheckSideLight(light, bands, Slot(report, CheckId::kSideLight));
    }
    // The band is sampled on every second point of the face measures' grid: its
    // spread and mean change slowly, so a quarter of the points measures them well.
    const BackgroundStats background =
        MeasureBackground(input.image, BackgroundBandAround(faceBox), crop, 2 * step);
    if (background.samples > 0) {
        CheckBackground(background, bands, Slot(report, CheckId::kBackground));
        CheckColourCast(background, bands, Slot(report, CheckId::kColourCast));
    }
    const double variance = LaplacianVariance(input.image, inner, step);
    if (variance >= 0) CheckSharpness(variance, bands, Slot(report, CheckId::kSharpness));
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
