// CameraPort bound to the six calls of VCIORX2.dll.
#pragma once

#include "portraitdesk/camera/camera_port.h"

namespace pd {

class VcLibraryPort final : public CameraPort {
public:
    int32_t Open() override;
    void Close() override;
    int32_t SetControl(int32_t control, int32_t value, int32_t size = 4) override;
    int32_t GetControl(int32_t control) override;
    int32_t GetImage(uint8_t* pixels, uint32_t bufferSize) override;
    // Sets the record's request word to 1 before asking the library.
    void GetFaceInfo(vc::VcFaceInfo& info) override;
};

}  // namespace pd
