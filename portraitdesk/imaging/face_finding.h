// Face finding of the station: the face record queries, the auto-zoom run driven
// by the preview frames, the eye-width check after a capture and the auto-crop of
// the captured still. Holds the face state of the main dialog.
#pragma once

#include <cstddef>
#include <cstdint>

#include "portraitdesk/camera/camera_operations.h"
#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/camera/camera_state.h"
#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/imaging/face_crop.h"
#include "portraitdesk/imaging/pixel_recolor.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

// An auto-zoom run that has not reached the target within this many frames ends.
constexpr int32_t kMaxFaceFindFrames = 45;

// Texts and captions of the operator messages raised here.
extern const char* const kFaceNotFoundText;
extern const char* const kFaceNotFoundCaption;
extern const char* const kSubjectTooCloseText;
extern const char* const kSubjectTooCloseCaption;
extern const char* const kImproperFacePosition;  // caption and text

// What face finding needs from the windows around it.
class FaceFindingHost {
public:
    virtual ~FaceFindingHost() = default;
    // Refreshes the dialog's controls from its members.
    virtual void RefreshControls() = 0;
    // Starts the "Auto Crop Control" window's 500 ms refresh timer (if it is open).
    virtual void StartAutoCropRefreshTimer() = 0;
    // The zoom was just read into "Zoom Position": show ZoomReadoutText of it in
    // the read-out box and refresh the controls. Reads nothing from the camera.
    virtual void ShowZoomReadout() = 0;
    // Opens the eye-width warning modally; returns when it is closed.
    virtual void OpenEyeWidthWarning(int32_t eyeDistance, int32_t target) = 0;
    // Invalidates the whole main dialog with erase.
    virtual void InvalidateMainDialog() = 0;
};

// What one auto-crop produced for the capture workflow.
struct AutoCropResult {
    bool loaded = false;                // the still went into the working bitmap
    bool faceCrop = false;              // cut around the face (else the centre crop)
    bool improperFacePosition = false;  // "Inproper Face Position" was shown
    CropRect trimmed;                   // the rectangle of the still that was kept
    CropRect sourceRect;                // SourceRect: the part of the bitmap drawn
    CropRect displayRect;               // DisplayRect: the area it is drawn into
    ColorSnapshot pixelSnapshot;        // PixelSnapshot: the cropped picture's colours
};

class FaceFinder {
public:
    FaceFinder(CameraPort& camera, Clock& clock, OperatorMessages& messages,
               StationSettings& settings, CameraState& state, CameraOperations& operations,
               FaceFindingHost& host);

    // Queries the face record and takes FaceFound, EyeDistance and FaceRect from it.
    void ReadFaceInfo();

    // "Set Zoom": face detection on and a new auto-zoom run.
    void StartFaceFinding();
    void StopFaceFinding();

    // Once per preview frame fetched without error.
    void FaceFindingStep();
    // One zoom step towards the target eye width.
    void AutoZoomStep();

    // Reads the zoom and shows it in the read-out box.
    void RefreshZoomReadout();

    // Right after the still was fetched: may open the eye-width warning.
    void CheckCapturedEyeWidth();

    // Loads the still into `working` and cuts it around the face of the last
    // check, or to the centre crop. Never reads outside `stillPixels`/`bytes`.
    AutoCropResult AutoCropCapture(BitmapRecord& working, const DibDescription& still,
                                   const uint8_t* stillPixels, size_t bytes);

    bool FaceFound() const { return faceFound_; }
    bool FaceSeenAtStart() const { return faceSeenAtStart_; }
    FaceRectangle FaceRect() const { return faceRect_; }
    int32_t EyeDistance() const { return eyeDistance_; }
    int32_t FaceFindFrames() const { return faceFindFrames_; }
    bool AutoZoomActive() const { return autoZoomActive_; }
    void SetAutoZoomActive(bool active) { autoZoomActive_ = active; }
    bool EyeWidthFromCapture() const { return eyeWidthFromCapture_; }
    CropRect CropBox() const { return cropBox_; }
    int32_t FaceWidth() const { return faceWidth_; }
    int32_t FaceHeight() const { return faceHeight_; }
    const vc::VcFaceInfo& FaceInfo() const { return faceInfo_; }

private:
    void GiveUp();
    void ZoomIn(int32_t step);
    void ZoomOut(int32_t step);

    CameraPort& camera_;
    Clock& clock_;
    OperatorMessages& messages_;
    StationSettings& settings_;
    CameraState& state_;
    CameraOperations& operations_;
    FaceFindingHost& host_;

    vc::VcFaceInfo faceInfo_{};  // the one face record, overwritten by every query
    bool faceFound_ = false;
    bool faceSeenAtStart_ = true;
    FaceRectangle faceRect_;
    int32_t eyeDistance_ = 0;
    int32_t faceFindFrames_ = 0;
    bool autoZoomActive_ = false;
    bool eyeWidthFromCapture_ = false;
    CropRect cropBox_;
    int32_t faceWidth_ = 0;
    int32_t faceHeight_ = 0;
};

}  // namespace pd
