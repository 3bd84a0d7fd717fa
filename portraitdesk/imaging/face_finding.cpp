/*
 * Drives face finding against the camera's face record. ReadFaceInfo overwrites one shared record
 * and derives the found flag, the eye distance and the face rectangle from it, and the other
 * methods work from those members. StartFaceFinding opens a run. FaceFindingStep then runs once
 * per preview frame and either gives up or lets AutoZoomStep move the zoom by 200 or 800 until the
 * doubled eye distance falls inside the band around the settings' eye distance limit. After a
 * capture, AutoCropCapture cuts the still around whatever face the last query, normally
 * CheckCapturedEyeWidth, left behind.
 */
#include "portraitdesk/imaging/face_finding.h"

#include <algorithm>
#include <limits>

namespace pd {

const char* const kFaceNotFoundText =
    "Face Not Found - Verify: \r\n"
    "1.Subject is positioned, and viewable in live preview.\r\n"
    "2.Both eyes are visible and looking directly into camera.\r\n"
    "3.Zoom is not set very wide or very tight.\r\n"
    "4.Correct Zoom with manual control if set too wide or too tight \r\n"
    "5.Once corrected click Set Zoom again to locate Face \r\n";
const char* const kFaceNotFoundCaption = "Face Not Found";
const char* const kSubjectTooCloseText = "Subject too Close to Camera for Selected Eye Width";
const char* const kSubjectTooCloseCaption = "Subject too Close to Camera";
const char* const kImproperFacePosition = "Inproper Face Position";

namespace {

constexpr int32_t kSmallZoomStep = 200;
constexpr int32_t kLargeZoomStep = 800;
constexpr int64_t kLargeStepThreshold = 30;  // pixels away from the target
constexpr int32_t kLowestZoomWritten = 11;   // a zoom-out to 10 or below is refused
constexpr uint32_t kPauseBeforeCrop = 125;

// The face record's coordinates come from the camera: their difference wraps
// instead of overflowing.
int32_t EyeDistanceOf(const vc::VcFaceInfo& info) {
    return static_cast<int32_t>(static_cast<uint32_t>(info.eyeX1) -
                                static_cast<uint32_t>(info.eyeX2));
}

// Adds in 64 bits and clamps to the int32 range, so a zoom position near either limit stops there
// instead of wrapping: INT32_MAX plus 800 stays INT32_MAX.
int32_t SaturatedSum(int32_t value, int64_t delta) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + delta,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

FaceFinder::FaceFinder(CameraPort& camera, Clock& clock, OperatorMessages& messages,
                       StationSettings& settings, CameraState& state, CameraOperations& operations,
                       FaceFindingHost& host)
    : camera_(camera),
      clock_(clock),
      messages_(messages),
      settings_(settings),
      state_(state),
      operations_(operations),
      host_(host) {}

// Every query writes into faceInfo_ and replaces all three derived members, including the
// rectangle when the found flag is zero.
void FaceFinder::ReadFaceInfo() {
    faceInfo_.request = 1;
    camera_.GetFaceInfo(faceInfo_);
    eyeDistance_ = EyeDistanceOf(faceInfo_);
    faceFound_ = faceInfo_.found != 0;
    faceRect_ = {faceInfo_.faceLeft, faceInfo_.faceTop, faceInfo_.faceRight, faceInfo_.faceBottom};
}

void FaceFinder::StartFaceFinding() {
    operations_.StartFaceDetection();
    // Zeroing the count makes the next FaceFindingStep record whether this run starts with a face.
    faceFindFrames_ = 0;
    host_.RefreshControls();
    autoZoomActive_ = true;
    host_.StartAutoCropRefreshTimer();
}

void FaceFinder::StopFaceFinding() { operations_.StopFaceFinding(); }

void FaceFinder::FaceFindingStep() {
    if (!state_.faceFindingOn) return;
    ReadFaceInfo();
    if (faceFindFrames_ == 0) faceSeenAtStart_ = faceFound_;
    ++faceFindFrames_;
    // A run needs a face in its first frame and must converge within the budget;
    // a frame without a face later on is only counted.
    if (!faceSeenAtStart_ || faceFindFrames_ > kMaxFaceFindFrames) {
        // With kMaxFaceFindFrames at 45, frames 1 to 45 may zoom and the 46th gives up; a run
        // whose first frame has no face gives up on that same frame.
        GiveUp();
    } else if (autoZoomActive_) {
        AutoZoomStep();
    }
}

void FaceFinder::GiveUp() {
    operations_.SendCommand(vc::VcCmdZoomStop);
    messages_.Show(kFaceNotFoundText, kFaceNotFoundCaption, MessageIcon::Information);
    StopFaceFinding();
    autoZoomActive_ = false;
}

void FaceFinder::AutoZoomStep() {
    // A frame without a face leaves the zoom alone, and the run goes on counting frames.
    if (!faceFound_) return;
    operations_.ReadZoomPosition();

    // Preview frames are half resolution: the measured distance is doubled. The
    // accepted band is asymmetric (128.8 .. 135.2 for a target of 130).
    const int64_t target = settings_.eyeDistanceLimit;
    const int64_t measured = 2 * int64_t{eyeDistance_};
    const double lower = static_cast<double>(target + 4) - 0.04 * static_cast<double>(target);
    const double upper = static_cast<double>(target) + 0.04 * static_cast<double>(target);
    const double m = static_cast<double>(measured);

    if (m < lower) {
        // Example with target 130: an eye distance of 60 measures 120, below 128.8, and being 10
        // short takes a 200 step in; 50 measures 100, 30 short, and takes 800.
        ZoomIn(target - measured >= kLargeStepThreshold ? kLargeZoomStep : kSmallZoomStep);
    } else if (m > upper) {
        // The step size compares the raw difference with 30, not with the band: 170 measured
        // against 130 is 40 over, so the step out is 800.
        ZoomOut(measured - target >= kLargeStepThreshold ? kLargeZoomStep : kSmallZoomStep);
    } else {
        // The motor may still be moving: read the zoom again for the read-out.
        autoZoomActive_ = false;
        RefreshZoomReadout();
        StopFaceFinding();
    }
}

void FaceFinder::ZoomIn(int32_t step) {
    settings_.zoomPosition = SaturatedSum(settings_.zoomPosition, step);
    operations_.WriteZoomPosition();
}

void FaceFinder::ZoomOut(int32_t step) {
    settings_.zoomPosition = SaturatedSum(settings_.zoomPosition, -int64_t{step});
    // Example: from 1000 a large step gives 200, which is written; from 205 a small step gives 5,
    // below 11, so nothing is written and the operator is told.
    if (settings_.zoomPosition >= kLowestZoomWritten) {
        operations_.WriteZoomPosition();
        return;
    }
    // The camera zoom stays where it was; the run ends.
    messages_.Show(kSubjectTooCloseText, kSubjectTooCloseCaption);
    autoZoomActive_ = false;
    StopFaceFinding();
}

void FaceFinder::RefreshZoomReadout() {
    operations_.ReadZoomPosition();
    host_.ShowZoomReadout();
}

void FaceFinder::CheckCapturedEyeWidth() {
    ReadFaceInfo();
    // No warning when the first query finds no face; the members then hold that query's values.
    if (!faceFound_) return;
    // The second query gives the eye distance and face the crop uses; its found
    // flag does not decide whether to warn.
    ReadFaceInfo();
    const double target = settings_.eyeDistanceLimit;
    // The still is full resolution, so the distance is not doubled here. Example with target 130:
    // the limit is 124.8, so 124 opens the warning and 125 does not. A zero check setting never
    // warns.
    if (settings_.minimalZoomCheck != 0 &&
        target - 0.04 * target > static_cast<double>(eyeDistance_)) {
        host_.OpenEyeWidthWarning(eyeDistance_, settings_.eyeDistanceLimit);
    }
}

AutoCropResult FaceFinder::AutoCropCapture(BitmapRecord& working, const DibDescription& still,
                                           const uint8_t* stillPixels, size_t bytes) {
    AutoCropResult result;
    settings_.rotationAngle = 0;
    clock_.Pause(kPauseBeforeCrop);

    result.loaded = working.LoadDib(still, stillPixels, bytes);
    if (!result.loaded) {
        // Never crop or show the previous capture in place of this one.
        working.Free();
    }

    // Uses faceFound_, faceRect_ and faceInfo_ as the last ReadFaceInfo left them. With no face,
    // or with lookForFace at 0, the centre crop of the capture crop size is used instead.
    if (faceFound_ && settings_.lookForFace != 0) {
        eyeWidthFromCapture_ = true;
        eyeDistance_ = EyeDistanceOf(faceInfo_);
        const FaceCropBox crop =
            ComputeFaceCropBox(FaceCropInputsFrom(settings_, faceRect_, eyeDistance_));
        // Box and face size stay in members for the getters; the picture itself is cut to the
        // trimmed rectangle, which lies inside the still.
        cropBox_ = crop.box;
        faceWidth_ = crop.faceWidth;
        faceHeight_ = crop.faceHeight;
        if (crop.improperFacePosition) {
            messages_.Show(kImproperFacePosition, kImproperFacePosition);
            result.improperFacePosition = true;
        }
        result.faceCrop = true;
        result.trimmed = crop.trimmed;
        result.displayRect =
            FaceCropDisplayRect(crop.trimmed, settings_.displayWidth, settings_.displayHeight);
    } else {
        result.trimmed = ComputeCentreCrop(settings_.captureCropWidth, settings_.captureCropHeight);
        result.displayRect = CentreCropDisplayRect(settings_.displayWidth, settings_.displayHeight);
    }
    result.sourceRect = CropSourceRect(result.trimmed);

    // Without a loaded still only the rectangles are reported; nothing is trimmed.
    if (result.loaded) {
        working.BeginTrim();
        working.Trim(result.trimmed.left, result.trimmed.top, result.trimmed.width,
                     result.trimmed.height);
        working.EndTrim();
    }
    host_.InvalidateMainDialog();
    result.pixelSnapshot = TakeColorSnapshot(working);
    return result;
}

}  // namespace pd
