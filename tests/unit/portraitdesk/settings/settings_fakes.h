// Recorders standing in for the main dialog, the operator and the camera.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/settings/settings_host.h"

namespace pd::testing {

// Remembers each host call with a copy of the settings as they were at that moment.
class RecordingHost : public SettingsLoadHost {
public:
    struct Call {
        std::string what;
        StationSettings settings;
    };

    ScreenSize screen{1920, 1080};
    std::vector<Call> calls;

    ScreenSize GetScreenSize() override { return screen; }
    void FlashCaptureLoaded(const StationSettings& s) override {
        calls.push_back({"FlashCaptureLoaded", s});
    }
    void SendFlashTiming(const StationSettings& s) override {
        calls.push_back({"SendFlashTiming", s});
    }
    void RefreshControls(const StationSettings& s) override {
        calls.push_back({"RefreshControls", s});
    }
};

class RecordingMessages : public OperatorMessages {
public:
    struct Shown {
        std::string text;
        std::string title;
    };
    std::vector<Shown> shown;

    void Show(const std::string& text, const std::string& title, MessageIcon) override {
        shown.push_back({text, title});
    }
    void Beep(uint32_t, uint32_t) override {}
};

}  // namespace pd::testing
