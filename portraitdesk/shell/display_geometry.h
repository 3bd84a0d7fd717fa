// Which part of the 540 x 960 preview frame the display window shows, and how
// large it draws it: the centred crop, stretched into the display area.
#pragma once

#include <cstdint>

namespace pd {

struct DisplayGeometry {
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t destinationWidth = 480;
    int32_t destinationHeight = 640;
};

// The geometry set at the start of every layout. After a class 1 or 2 layout a
// rotated picture ("RotationAngle" 1 or 2) is centred in a 480 x 640 frame.
DisplayGeometry ComputeDisplayGeometry(int32_t previewCropWidth, int32_t previewCropHeight,
                                       int32_t displayWidth, int32_t displayHeight,
                                       int32_t dpiClass, int32_t rotationAngle);

}  // namespace pd
