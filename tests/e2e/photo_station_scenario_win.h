// The setup the photo check's station scenarios share: the simulated camera in
// front of the plain backdrop, a scene file it reads at each open, an unplug
// file to make it go and come back, and a station that saves every CAPTURE at
// once under a fixed name in one output folder, at the zoom whose still has an
// eye distance of 132 (inside the band of the target 130).
#pragma once

#include <fstream>
#include <map>
#include <string>

#include "station_test_support_win.h"

namespace e2e {

inline constexpr char kPhotoCheckSection[] = "Photo Check";

// How often `what` occurs in `text`.
inline size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class PhotoStationScenario : public StationScenario {
protected:
    explicit PhotoStationScenario(const char* outputFolder) : outputFolder_(outputFolder) {}

    void SetUp() override {
        StationScenario::SetUp();
        CreateDirectoryA(outputFolder_.c_str(), nullptr);
        // A BMP under the fixed name, no review: every CAPTURE saves at once.
        WriteSetting("Face Vertical Offset", "425");
        WriteSetting("Path", outputFolder_);
        WriteSetting("JPG File Name", outputFolder_ + "subject.JPG");
        WriteSetting("Capture Type", "2");
        WriteSetting("Save File Type", "0");
        WriteSetting("PreviewCapture", "0");
        WriteSetting("Minimal Zoom Check", "0");
        WriteSetting("Zoom Position", "8857");
    }
    void TearDown() override {
        RemoveFile(log_);
        RemoveFile(config_);
        RemoveFile(plug_);
    }

    void WriteSetting(const char* key, const std::string& value) {
        WritePrivateProfileStringA(kStationIniSection, key, value.c_str(), kStationIni);
    }
    // The scene the simulator reads at its next open: the plain backdrop and `keys`.
    void WriteScene(const std::string& keys) {
        std::ofstream(config_, std::ios::binary | std::ios::trunc) << "backdrop = plain\n" << keys;
    }
    std::map<std::string, std::string> Environment() const {
        return {{"VCSIM_CONFIG", config_},
                {"VCSIM_UNPLUG_FILE", plug_},
                {"VCSIM_START_ZOOM", "8857"},
                {"VCSIM_LOG", log_}};
    }

    // Unplugged until the station has tried to reopen the camera; the open after
    // the replug reads the new scene and settings.
    bool Replug() {
        const std::string before = ReadWholeFile(log_);
        const size_t failedOpens = CountOf(before, "VcOpen -> 1");
        const size_t opens = CountOf(before, "VcOpen -> 0");
        std::ofstream(plug_) << "unplugged\n";
        if (!WaitFor([&] { return CountOf(ReadWholeFile(log_), "VcOpen -> 1") > failedOpens; },
                     10000)) {
            return false;
        }
        // The simulator looks at the file now and then: it cannot go while it is
        // open there.
        if (!WaitFor(
                [&] {
                    RemoveFile(plug_);
                    return !FileExists(plug_);
                },
                5000)) {
            return false;
        }
        return WaitFor([&] { return CountOf(ReadWholeFile(log_), "VcOpen -> 0") > opens; }, 10000);
    }

    const std::string outputFolder_;
    const std::string log_ = TempFileName("camlog");
    const std::string config_ = TempFileName("scene");
    const std::string plug_ = TempFileName("unplugged");
};

}  // namespace e2e
