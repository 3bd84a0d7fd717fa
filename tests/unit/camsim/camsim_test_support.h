// A simulated camera on a hand-stepped clock, with the station's mode set-ups and a
// few helpers to drive it the way the station does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "camsim/sim_camera.h"

namespace camsim_test {

struct CameraRig {
    explicit CameraRig(const camsim::SimConfig& config = {}) : camera(clock, config) {}

    int32_t Set(int32_t control, int32_t value) {
        return camera.SetControlValue(control, value, 4);
    }
    int32_t Get(int32_t control) {
        int32_t value = -12345;
        int32_t reserved = 0;
        camera.GetControlValue(control, &value, 4, &reserved);
        return value;
    }
    // Operand to the data register first, then the opcode.
    void Command(int32_t opcode, int32_t data) {
        Set(vc::VcCtlData, data);
        Set(vc::VcCtlCommand, opcode);
    }
    void Command(int32_t opcode) { Set(vc::VcCtlCommand, opcode); }
    int32_t Query(int32_t opcode, int32_t readControl = vc::VcCtlData) {
        Command(opcode);
        return Get(readControl);
    }
    void PreviewMode() {
        for (auto [c, v] : {std::pair{8, 0},
                            {31, 540},
                            {32, 960},
                            {33, 540},
                            {34, 960},
                            {2, 0},
                            {3, 0},
                            {13, 2},
                            {8, 1}}) {
            Set(c, v);
        }
    }
    void StillMode() {
        for (auto [c, v] : {std::pair{173, 1},
                            {130, 0},
                            {8, 0},
                            {31, 1080},
                            {32, 1920},
                            {33, 1080},
                            {34, 1920},
                            {2, 0},
                            {3, 0},
                            {13, 2},
                            {8, 2}}) {
            Set(c, v);
        }
    }
    // Fetches a frame of the current mode into a still-sized buffer; empty on failure.
    std::vector<uint8_t> Frame() {
        std::vector<uint8_t> pixels(vc::kStillFrameBytes);
        if (camera.GetImage(pixels.data(), static_cast<uint32_t>(pixels.size()), nullptr) != 0) {
            return {};
        }
        return pixels;
    }
    vc::VcFaceInfo Face() {
        vc::VcFaceInfo info{};
        info.request = 1;
        camera.GetFaceInfo(&info);
        return info;
    }

    camsim::ManualClock clock;
    camsim::SimCamera camera;
};

// Pixel (x, y) of a bottom-up BGR frame, y counted from the top of the picture.
struct Rgb {
    int r, g, b;
};
inline Rgb PixelAt(const std::vector<uint8_t>& frame, int32_t width, int32_t height, int32_t x,
                   int32_t y) {
    const uint8_t* p = frame.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
    return {p[2], p[1], p[0]};
}
inline bool IsSkin(Rgb c) { return c.r > 150 && c.r > c.g && c.g > c.b && c.r - c.b > 40; }
inline bool IsDark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }

// A file path in the temporary folder, removed when the object goes.
class ScratchPath {
public:
    explicit ScratchPath(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / ("camsim_test_" + name)).string()) {
        std::filesystem::remove(path_);
    }
    ~ScratchPath() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::string& str() const { return path_; }

private:
    std::string path_;
};

}  // namespace camsim_test
