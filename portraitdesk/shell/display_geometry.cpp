#include "display_geometry.h"

#include "portraitdesk/camera/vc_controls.h"

namespace pd {

DisplayGeometry ComputeDisplayGeometry(int32_t previewCropWidth, int32_t previewCropHeight,
                                       int32_t displayWidth, int32_t displayHeight,
                                       int32_t dpiClass, int32_t rotationAngle) {
    DisplayGeometry geometry;
    geometry.sourceWidth = previewCropWidth;
    geometry.sourceHeight = previewCropHeight;
    geometry.sourceX = (vc::kPreviewWidth - previewCropWidth) / 2;
    geometry.sourceY = (vc::kPreviewHeight - previewCropHeight) / 2;
    geometry.destinationWidth = displayWidth;
    geometry.destinationHeight = displayHeight;
    const bool rotated = rotationAngle == 1 || rotationAngle == 2;
    if ((dpiClass == 1 || dpiClass == 2) && rotated) {
        geometry.sourceX = (480 - previewCropWidth) / 2;
        geometry.sourceY = (640 - previewCropHeight) / 2;
    }
    return geometry;
}

}  // namespace pd
