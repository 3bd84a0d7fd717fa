#include "portraitdesk/shell/station_photo_check.h"

#include <cstring>

namespace pd {

FaceSighting FaceSightingOf(const vc::VcFaceInfo& info) {
    FaceSighting face;
    face.found = info.found != 0;
    face.box = {info.faceLeft, info.faceTop, info.faceRight, info.faceBottom};
    // Any two readings give a difference, wrapped as the station computes it.
    face.eyeDistance =
        static_cast<int32_t>(static_cast<uint32_t>(info.eyeX1) - static_cast<uint32_t>(info.eyeX2));
    return face;
}

CropRect LiveCropOf(const DisplayGeometry& geometry) {
    return {geometry.sourceX, geometry.sourceY, geometry.sourceWidth, geometry.sourceHeight};
}

LiveCheckView ViewOf(const PhotoCheckReport& report) {
    LiveCheckView view;
    switch (OverallState(report)) {
        case CheckState::kFail:
            view.colour = OverlayColour::kRed;
            break;
        case CheckState::kNear:
            view.colour = OverlayColour::kAmber;
            break;
        default:
            view.colour = OverlayColour::kGreen;
            break;
    }
    view.line = FirstFailingHint(report);
    return view;
}

FaceSighting FaceInSavedPicture(const vc::VcFaceInfo& stillFace, const CropRect& trimmed) {
    FaceSighting face = FaceSightingOf(stillFace);
    FaceRectangle& box = face.box;
    box = {box.left - trimmed.left, box.top - trimmed.top, box.right - trimmed.left,
           box.bottom - trimmed.top};
    return face;
}

PhotoFraming FramingOf(int32_t lookForFace, int32_t cropSelect) {
    PhotoFraming framing;
    framing.kind = lookForFace != 0 ? CropKind::kFace : CropKind::kCentre;
    framing.cropFormat = cropSelect;
    return framing;
}

PhotoCheckReport CheckCapturedPicture(const BitmapRecord& picture, const FaceSighting& face,
                                      const PhotoFraming& framing, int32_t eyeWidthTarget,
                                      const PhotoCheckBands& bands) {
    PhotoCheckInput input;
    if (picture.IsAllocated()) {
        input.image = BottomUpBgrView(picture.Pixels(), picture.PixelBytes(), picture.Width(),
                                      picture.Height());
    }
    input.face = face;
    input.crop = {0, 0, picture.Width(), picture.Height()};
    input.cropKind = framing.kind;
    input.cropFormat = framing.cropFormat;
    if (framing.trimmed.width > 0 && framing.trimmed.height > 0) {
        input.still = {-framing.trimmed.left, -framing.trimmed.top, kStillImageWidth,
                       kStillImageHeight};
    }
    input.stillPixelsPer = 1;
    input.eyeWidthTarget = eyeWidthTarget;
    return RunPhotoCheck(input, bands);
}

bool LivePhotoCheck::OnFrame(const uint8_t* frame, size_t bytes, const vc::VcFaceInfo& face,
                             const DisplayGeometry& geometry, const PhotoFraming& framing,
                             int32_t eyeWidthTarget, const PhotoCheckBands& bands) {
    PhotoCheckInput input;
    input.image = BottomUpBgrView(frame, bytes, vc::kPreviewWidth, vc::kPreviewHeight);
    input.face = FaceSightingOf(face);
    input.cropKind = framing.kind;
    input.cropFormat = framing.cropFormat;
    if (framing.kind == CropKind::kCentre) input.crop = LiveCropOf(geometry);
    input.stillPixelsPer = 2;  // a preview frame is half the still's size
    input.eyeWidthTarget = eyeWidthTarget;
    report_ = RunPhotoCheck(input, bands);
    const LiveCheckView next = ViewOf(report_);
    const bool changed = next.colour != view_.colour || std::strcmp(next.line, view_.line) != 0;
    view_ = next;
    return changed;
}

}  // namespace pd
