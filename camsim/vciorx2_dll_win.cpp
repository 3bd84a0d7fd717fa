// VCIORX2.dll: the six library calls over one process-wide simulated camera. The
// configuration is read from the environment (and the file it names) when the
// camera is first used and again at every VcOpen, so a test can change it between
// opens. No exception leaves an exported call.
#include <windows.h>

#include <optional>
#include <string>

#include "camsim/sim_camera.h"
#include "portraitdesk/camera/vc_api.h"

namespace {

// Started when the library is loaded: the call log counts from here.
camsim::SteadyClock g_clock;

std::optional<std::string> ReadEnvironment(const char* name) {
    const DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::string value(needed, '\0');
    const DWORD length = GetEnvironmentVariableA(name, value.data(), needed);
    if (length == 0 || length >= needed) return std::nullopt;
    value.resize(length);
    return value;
}

camsim::SimConfig LoadConfig() { return camsim::LoadSimConfig(ReadEnvironment); }

camsim::SimCamera& Camera() {
    static camsim::SimCamera camera(g_clock, LoadConfig());
    return camera;
}

}  // namespace

VCIORX2_API int32_t VCIORX2_CALL VcOpen(void) {
    try {
        camsim::SimCamera& camera = Camera();
        camera.Configure(LoadConfig());
        return camera.Open();
    } catch (...) {
        return camsim::kSimNoCamera;
    }
}

VCIORX2_API int32_t VCIORX2_CALL VcClose(void) {
    try {
        return Camera().Close();
    } catch (...) {
        return camsim::kSimNoCamera;
    }
}

VCIORX2_API int32_t VCIORX2_CALL VcSetControlValue(int32_t control, int32_t value, int32_t size) {
    try {
        return Camera().SetControlValue(control, value, size);
    } catch (...) {
        return camsim::kSimNoCamera;
    }
}

VCIORX2_API int32_t VCIORX2_CALL VcGetControlValue(int32_t control, int32_t* value, int32_t size,
                                                   int32_t* reserved) {
    try {
        return Camera().GetControlValue(control, value, size, reserved);
    } catch (...) {
        return camsim::kSimNoCamera;
    }
}

VCIORX2_API int32_t VCIORX2_CALL VcGetImage(uint8_t* pixels, uint32_t bufferSize,
                                            int32_t* reserved) {
    try {
        return Camera().GetImage(pixels, bufferSize, reserved);
    } catch (...) {
        return camsim::kSimNoCamera;
    }
}

VCIORX2_API int32_t VCIORX2_CALL VcGetFaceInfo(vc::VcFaceInfo* info) {
    try {
        return Camera().GetFaceInfo(info);
    } catch (...) {
        return camsim::kSimNoCamera;
    }
}
