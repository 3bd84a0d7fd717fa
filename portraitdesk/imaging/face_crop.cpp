#include "portraitdesk/imaging/face_crop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pd {
namespace {

// The box is defined in 32-bit signed arithmetic with divisions truncating toward
// zero. It is computed here in 64 bits, which gives the same numbers for every
// input that does not overflow 32 bits, and cannot overflow for face records or
// settings that would.
using Wide = int64_t;

int32_t Saturate(Wide value) {
    return static_cast<int32_t>(std::clamp<Wide>(value, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// The correction is a 32-bit float product truncated toward zero
// (1.25 x -7 = -8.75 gives -8). The product is kept in a float variable so no
// wider intermediate precision changes the truncation.
Wide TruncatedCorrection(float factor, Wide eyeExcess) {
    const float product = factor * static_cast<float>(eyeExcess);
    if (std::isnan(product)) return 0;
    constexpr float kLimit = 1e15f;  // far beyond any picture, well inside 64 bits
    return static_cast<Wide>(std::trunc(std::clamp(product, -kLimit, kLimit)));
}

Wide RoundUpToEven(Wide margin) { return margin % 2 != 0 ? margin + 1 : margin; }

CropRect WholeStill() { return {0, 0, kStillImageWidth, kStillImageHeight}; }

// The rectangle actually cut for a box starting at (left, top) of width x height:
// a box that fits the still but reaches past an edge is shifted inside, so the
// picture keeps the computed size; a dimension larger than the still is limited
// to it. A box without area leaves the still uncropped.
CropRect FitInsideStill(Wide left, Wide top, Wide width, Wide height) {
    if (width <= 0 || height <= 0) return WholeStill();
    const Wide fittedWidth = std::min<Wide>(width, kStillImageWidth);
    const Wide fittedHeight = std::min<Wide>(height, kStillImageHeight);
    const Wide fittedLeft = std::clamp<Wide>(left, 0, kStillImageWidth - fittedWidth);
    const Wide fittedTop = std::clamp<Wide>(top, 0, kStillImageHeight - fittedHeight);
    return {static_cast<int32_t>(fittedLeft), static_cast<int32_t>(fittedTop),
            static_cast<int32_t>(fittedWidth), static_cast<int32_t>(fittedHeight)};
}

}  // namespace

AspectRatio FaceCropAspect(int32_t cropSelect) {
    switch (cropSelect) {
        case 1:
            return {4, 5};
        case 3:
            return {1, 1};
        case 4:
            return {2, 3};
        case 5:
            return {1, 1};
        default:
            return {3, 4};  // 0 "No Cropping", 2 "3/4", and unknown formats
    }
}

FaceCropInputs FaceCropInputsFrom(const StationSettings& settings, const FaceRectangle& face,
                                  int32_t eyeDistance) {
    FaceCropInputs inputs;
    inputs.face = face;
    inputs.eyeDistance = eyeDistance;
    inputs.faceVerticalOffset = settings.faceVerticalOffset;
    inputs.faceHorizontalOffset = settings.faceHorizontalOffset;
    inputs.verticalIndexOffset = settings.autoCropVerticalIndexOffset;
    inputs.horizontalIndexOffset = settings.autoCropHorzIndexOffset;
    inputs.verticalCorrectionFactor = settings.faceVerticalCorrectionFactor;
    inputs.horizontalCorrectionFactor = settings.faceHorizontalCorrectionFactor;
    inputs.cropSelect = settings.cropSelect;
    return inputs;
}

FaceCropBox ComputeFaceCropBox(const FaceCropInputs& in) {
    // Margins grow with the eye distance above 120 pixels.
    const Wide eyeExcess = Wide{in.eyeDistance} - 120;
    const Wide verticalCorrection = TruncatedCorrection(in.verticalCorrectionFactor, eyeExcess);
    const Wide horizontalCorrection = TruncatedCorrection(in.horizontalCorrectionFactor, eyeExcess);
    const Wide verticalMargin =
        5 * Wide{in.verticalIndexOffset} + in.faceVerticalOffset + verticalCorrection;
    const Wide horizontalMargin =
        5 * Wide{in.horizontalIndexOffset} + in.faceHorizontalOffset + horizontalCorrection;

    const Wide left = in.face.left;
    const Wide top = in.face.top;
    // A face nearer to the edge than half the margin gets its distance from the
    // edge as margin instead.
    Wide w = left > horizontalMargin / 2 ? horizontalMargin : left;
    const Wide h = top > verticalMargin / 2 ? verticalMargin : top;

    const Wide faceWidth = Wide{in.face.right} - left;
    const Wide faceHeight = Wide{in.face.bottom} - top;
    Wide width = w + faceWidth;

    FaceCropBox result;
    result.verticalCorrection = Saturate(verticalCorrection);
    result.horizontalCorrection = Saturate(horizontalCorrection);
    // Right-edge clamp: the margin shrinks so the box ends at the still's edge;
    // a negative margin means the face itself reaches past that edge.
    if (width + left >= kStillImageWidth) {
        w = kStillImageWidth - faceWidth - left;
        width = faceWidth + w;
        result.improperFacePosition = w < 0;
    }

    const Wide evenW = RoundUpToEven(w);
    const Wide evenH = RoundUpToEven(h);

    // The smallest multiple of the width term strictly greater than the width
    // (C++ % keeps the sign of the width, as the rule requires).
    const AspectRatio aspect = FaceCropAspect(in.cropSelect);
    width = width + aspect.widthTerm - (width % aspect.widthTerm);
    const Wide height = (width / aspect.widthTerm) * aspect.heightTerm;

    const Wide boxLeft = left - evenW / 2;
    const Wide boxTop = top - evenH / 2;

    result.box = {Saturate(boxLeft), Saturate(boxTop), Saturate(width), Saturate(height)};
    result.faceWidth = Saturate(faceWidth);
    result.faceHeight = Saturate(faceHeight);
    // The box is cut from column max(left, 0), row top.
    result.trimmed = FitInsideStill(std::max<Wide>(boxLeft, 0), boxTop, width, height);
    return result;
}

CropRect ComputeCentreCrop(int32_t captureWidth, int32_t captureHeight) {
    // A size without area would cut nothing: the still stays whole.
    if (captureWidth <= 0 || captureHeight <= 0) return WholeStill();
    const int32_t width = std::min(captureWidth, kStillImageWidth);
    const int32_t height = std::min(captureHeight, kStillImageHeight);
    return {(kStillImageWidth - width) / 2, (kStillImageHeight - height) / 2, width, height};
}

CropRect CropSourceRect(const CropRect& trimmed) { return {0, 0, trimmed.width, trimmed.height}; }

CropRect FaceCropDisplayRect(const CropRect& trimmed, int32_t displayWidth, int32_t displayHeight) {
    if (trimmed.width <= displayWidth && trimmed.height <= displayHeight) {
        return {0, 0, trimmed.width, trimmed.height};
    }
    return {0, 0, displayWidth, displayHeight};
}

CropRect CentreCropDisplayRect(int32_t displayWidth, int32_t displayHeight) {
    return {0, 0, displayWidth, displayHeight};
}

}  // namespace pd
