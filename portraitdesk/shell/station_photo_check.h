// The photo check in the station: on the live preview (the crop the display
// shows, the face record of the frame, the view the overlay draws) and on the
// captured picture as it is saved. Portable: the main dialog hands it the
// pictures and face records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/imaging/bitmap_record.h"
#include "portraitdesk/photocheck/photo_check.h"
#include "portraitdesk/shell/display_geometry.h"

namespace pd {

// What the overlay shows: the frame's colour and the operator's line.
enum class OverlayColour { kGreen, kAmber, kRed };
struct LiveCheckView {
    OverlayColour colour = OverlayColour::kGreen;
    const char* line = "";  // the first failing check's hint; "" when all pass
};

// The camera's face record as the photo check's face, in the same pixels.
FaceSighting FaceSightingOf(const vc::VcFaceInfo& info);

// The part of the preview frame the display shows, in frame pixels from the
// top left: the geometry's source rectangle.
CropRect LiveCropOf(const DisplayGeometry& geometry);

// The colour and line of a report: red with the first failing hint, amber when
// a measure is near a limit, green otherwise.
LiveCheckView ViewOf(const PhotoCheckReport& report);

// The still's face record moved into the saved picture, which is `trimmed` of
// the still.
FaceSighting FaceInSavedPicture(const vc::VcFaceInfo& stillFace, const CropRect& trimmed);

// How a photo is framed: cut around the face or from the centre, in which crop
// format ("CropSelect"), and where the kept rectangle lies in the still.
struct PhotoFraming {
    CropKind kind = CropKind::kCentre;
    int32_t cropFormat = 0;
    CropRect trimmed;  // of the still; no area: the whole still
};

// The framing the station's settings give: a face crop when "Look For Face" is
// on (and a face is found), else the centre crop.
PhotoFraming FramingOf(int32_t lookForFace, int32_t cropSelect);

// The captured picture as it is saved (recoloured), or as it was decoded from
// the saved file, with its face; the crop is the whole picture.
PhotoCheckReport CheckCapturedPicture(const BitmapRecord& picture, const FaceSighting& face,
                                      const PhotoFraming& framing, int32_t eyeWidthTarget,
                                      const PhotoCheckBands& bands);

class LivePhotoCheck {
public:
    // One preview frame (540 x 960, 24-bit, bottom-up) with its face record,
    // both in frame pixels. Returns true when the view changed.
    // With a face crop the photo's crop is not known before the capture: the
    // head is judged against the whole frame.
    bool OnFrame(const uint8_t* frame, size_t bytes, const vc::VcFaceInfo& face,
                 const DisplayGeometry& geometry, const PhotoFraming& framing,
                 int32_t eyeWidthTarget, const PhotoCheckBands& bands);
    const LiveCheckView& view() const { return view_; }
    const PhotoCheckReport& report() const { return report_; }

private:
    PhotoCheckReport report_;
    LiveCheckView view_;
};

}  // namespace pd
