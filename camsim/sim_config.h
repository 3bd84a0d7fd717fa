// Configuration of the simulated camera: what it reports (model, firmware), where
// the subject stands, and which faults it shows. Read from a small INI file named by
// VCSIM_CONFIG and from environment variables VCSIM_<KEY> (key in capitals), which
// override the file. camsim/README.md lists the keys.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "camsim/scene_faults.h"

namespace camsim {

struct SimConfig {
    int32_t modelCode = 1135;
    int32_t firmwareVersion = 210;
    int32_t startZoom = 0;
    double subjectDistanceFt = 6.0;
    bool noFace = false;          // frames show the empty backdrop, no face is found
    bool unplugged = false;       // VcOpen fails
    std::string unplugFile;       // while this file exists the camera is unplugged
    bool neverReady = false;      // the ready check never answers 175
    int32_t readyAfter = 0;       // ready checks that answer "not ready" first
    bool focusNeverAuto = false;  // the focus status never reads 2
    int32_t sharpnessLate = 0;    // sharpness queries that answer "unconfirmed" after a set
    int32_t statusLate = 0;       // the same for every other status
    std::string logPath;          // call log; empty = no log
    SceneFaults faults;           // how badly the subject is shown
};

// Name -> value lookup of the environment; nullopt when the variable is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// Parses "key = value" lines; [sections], blank lines and lines starting with ';' or
// '#' are skipped. Keys are lower-cased, keys and values trimmed.
std::map<std::string, std::string> ParseIniText(const std::string& text);

// Applies the known keys of values over config; unknown keys and unreadable numbers
// are ignored.
void ApplyConfigValues(const std::map<std::string, std::string>& values, SimConfig& config);

// Defaults, then the file named by VCSIM_CONFIG (if any), then the VCSIM_<KEY>
// variables.
SimConfig LoadSimConfig(const EnvLookup& env);

}  // namespace camsim
