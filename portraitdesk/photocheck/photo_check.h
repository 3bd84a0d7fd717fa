// The photo check: from a picture, its face record and the crop, each check's
// measures against its bands, a verdict, a reason and a hint for the operator.
// Runs on every preview frame (540 x 960, face record in frame pixels) and on the
// captured still with the crop that is saved.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "portraitdesk/imaging/face_crop.h"
#include "portraitdesk/photocheck/image_view.h"
#include "portraitdesk/photocheck/photo_check_bands.h"

namespace pd {

// In the order of the table of checks; the live line names the first that fails.
enum class CheckId {
    kFace,
    kEyeWidth,
    kCentring,
    kHeadSize,
    kExposure,
    kSideLight,
    kBackground,
    kWallColour,
    kColourCast,
    kSharpness,
};
constexpr int32_t kCheckCount = 10;

enum class CheckState {
    kPass,
    kNear,  // passes, but a measure is close to a limit (amber on the live frame)
    kFail,
    kNotMeasured,  // no face, or nothing of the region inside the picture
};

// The face record in the picture's own pixels: the photo check's own face type
// (the station converts the camera's record into it).
struct FaceSighting {
    bool found = false;
    FaceRectangle box;        // left, top, right, bottom
    int32_t eyeDistance = 0;  // eye x1 - eye x2
};

// How the photo's crop was chosen: cut from the centre in the crop format's size
// (head size and eye line judged against the format's bands), or built around the
// face (judged only on what the crop settings cannot make right).
enum class CropKind { kCentre, kFace };

struct PhotoCheckInput {
    ImageView image;
    FaceSighting face;
    CropRect crop;  // the photo's part of the picture; no area: all of it
    CropKind cropKind = CropKind::kCentre;
    int32_t cropFormat = 0;  // "CropSelect" 0..5; others are taken as 0
    // The camera's whole still in the picture's pixels (a face crop's face box
    // is judged against its edges); no area: the picture is the whole still.
    CropRect still;
    int32_t stillPixelsPer = 1;    // still pixels per picture pixel: 2 for a preview frame
    int32_t eyeWidthTarget = 130;  // "Eye Distance Limit", in still pixels
};

struct Measure {
    const char* key = "";  // stable name, for reports: "face_luma"
    double value = 0;
    Band band;
    bool Passes() const { return band.Contains(value); }
};

struct CheckResult {
    CheckId id = CheckId::kFace;
    CheckState state = CheckState::kNotMeasured;
    std::array<Measure, 5> measures{};
    int32_t measureCount = 0;
    const char* reason = "";  // what is wrong, when it fails
    const char* hint = "";    // what to do about it, when it fails

    bool Failed() const { return state == CheckState::kFail; }
};

struct PhotoCheckReport {
    std::array<CheckResult, kCheckCount> checks{};
    const CheckResult& operator[](CheckId id) const { return checks[static_cast<size_t>(id)]; }
};

// Runs every check. Reads only inside the picture. The face, eye width, centring
// and head size come from the face record alone; the others are not measured when
// the picture is not valid or no face was found.
PhotoCheckReport RunPhotoCheck(const PhotoCheckInput& input, const PhotoCheckBands& bands);

// The hint of the first failing check in table order, or "" when none fails.
const char* FirstFailingHint(const PhotoCheckReport& report);

// The worst state over the measured checks: the colour of the live frame.
CheckState OverallState(const PhotoCheckReport& report);

// "face", "eye width", ... as the table names the checks, and a stable key for
// reports ("face", "eye_width", ...).
const char* CheckName(CheckId id);
const char* CheckKey(CheckId id);

// One line for the review, each measure with its band: "side light: fail, Shadow on
// one side (side_light_ratio 0.5, band 0.8..)".
std::string DescribeCheck(const CheckResult& result);

}  // namespace pd
