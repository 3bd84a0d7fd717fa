// Geometry of the capture crop: the box cut around a found face, the centred
// crop used without one, and the source and display rectangles that show the
// result. Pure integer arithmetic on the 1080 x 1920 still; nothing here touches
// a picture.
#pragma once

#include <cstdint>

#include "portraitdesk/settings/station_settings.h"

namespace pd {

constexpr int32_t kStillImageWidth = 1080;
constexpr int32_t kStillImageHeight = 1920;

// A rectangle as left column, top row, width and height.
struct CropRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const CropRect&, const CropRect&) = default;
};

// The face rectangle of the face record, in still pixels.
struct FaceRectangle {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const FaceRectangle&, const FaceRectangle&) = default;
};

// Width and height terms of the face crop's aspect ratio.
struct AspectRatio {
    int32_t widthTerm = 3;
    int32_t heightTerm = 4;
    friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
};

// "CropSelect" 0..5 gives 3:4, 4:5, 3:4, 1:1, 2:3, 1:1; any other value is
// treated like 0 ("No Cropping"), 3:4.
AspectRatio FaceCropAspect(int32_t cropSelect);

// Everything the face crop box depends on.
struct FaceCropInputs {
    FaceRectangle face;
    int32_t eyeDistance = 0;             // full-resolution pixels
    int32_t faceVerticalOffset = 425;    // "Face Vertical Offset"
    int32_t faceHorizontalOffset = 250;  // "Face Horizontal Offset"
    int32_t verticalIndexOffset = 0;     // "AutoCrop Vertical Index Offset"
    int32_t horizontalIndexOffset = 0;   // "AutoCrop Horz Index Offset"
    float verticalCorrectionFactor = 1.83f;
    float horizontalCorrectionFactor = 1.25f;
    int32_t cropSelect = 0;  // "CropSelect"
};

FaceCropInputs FaceCropInputsFrom(const StationSettings& settings, const FaceRectangle& face,
                                  int32_t eyeDistance);

struct FaceCropBox {
    CropRect box;                    // the computed crop box; may reach outside the still
    CropRect trimmed;                // the part of the still actually cut: always inside it
    int32_t faceWidth = 0;           // right - left of the face rectangle
    int32_t faceHeight = 0;          // bottom - top
    int32_t verticalCorrection = 0;  // margin gained from the eye distance
    int32_t horizontalCorrection = 0;
    bool improperFacePosition = false;  // the face reaches past the right edge
};

FaceCropBox ComputeFaceCropBox(const FaceCropInputs& inputs);

// The centred crop of captureWidth x captureHeight, limited to the still.
CropRect ComputeCentreCrop(int32_t captureWidth, int32_t captureHeight);

// The part of the cropped picture that is drawn: all of it.
CropRect CropSourceRect(const CropRect& trimmed);

// Where a face crop is drawn: at its own size when it fits the display area,
// otherwise stretched to the whole area.
CropRect FaceCropDisplayRect(const CropRect& trimmed, int32_t displayWidth, int32_t displayHeight);

// A centre crop always fills the display area.
CropRect CentreCropDisplayRect(int32_t displayWidth, int32_t displayHeight);

}  // namespace pd
