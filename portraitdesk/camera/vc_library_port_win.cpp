/*
 * Forwards each CameraPort call to the Vc library function with the same purpose, and supplies the
 * size and reserved arguments that those functions take.
 */
#include "portraitdesk/camera/vc_library_port_win.h"

#include "portraitdesk/camera/vc_api.h"

namespace pd {

int32_t VcLibraryPort::Open() { return VcOpen(); }

void VcLibraryPort::Close() { VcClose(); }

int32_t VcLibraryPort::SetControl(int32_t control, int32_t value, int32_t size) {
    return VcSetControlValue(control, value, size);
}

int32_t VcLibraryPort::GetControl(int32_t control) {
    int32_t value = 0;
    int32_t reserved = 0;  // the library may write here; it is never read
    // The library call's own result is dropped, so the caller gets only the value, which stays 0
    // if the library writes none.
    VcGetControlValue(control, &value, static_cast<int32_t>(sizeof(value)), &reserved);
    return value;
}

int32_t VcLibraryPort::GetImage(uint8_t* pixels, uint32_t bufferSize) {
    int32_t reserved = 0;
    return VcGetImage(pixels, bufferSize, &reserved);
}

void VcLibraryPort::GetFaceInfo(vc::VcFaceInfo& info) {
    info.request = 1;
    VcGetFaceInfo(&info);
}

}  // namespace pd
