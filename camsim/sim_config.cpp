#include "camsim/sim_config.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace camsim {

namespace {

// The keys a VCSIM_<KEY> variable may set.
// clang-format off
const char* const kKeys[] = {
    "model", "firmware", "start_zoom", "distance_ft", "no_face", "unplugged", "unplug_file",
    "never_ready", "ready_after", "focus_never_auto", "sharpness_late", "status_late", "log",
    "offset_x_pct", "offset_y_pct", "light", "side_light", "blur_px", "cast_red", "cast_green",
    "cast_blue", "backdrop", "skin_tone", "hair_above_pct", "hair_beside_pct",
    "subject_cast_red", "subject_cast_green", "subject_cast_blue", "wall_colour",
    "wall_light_left", "wall_light_right", "shadow_depth", "shadow_x_pct", "shadow_y_pct",
    "contrast", "noise_sigma", "noise_seed"};
// clang-format on

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<int32_t> ToInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<double> ToDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return value;
}

void SetInt(const std::map<std::string, std::string>& values, const char* key, int32_t& out) {
    auto it = values.find(key);
    if (it == values.end()) return;
    if (auto value = ToInt(it->second)) out = *value;
}

void SetBool(const std::map<std::string, std::string>& values, const char* key, bool& out) {
    int32_t value = out ? 1 : 0;
    SetInt(values, key, value);
    out = value != 0;
}

// A number within [low, high]; anything else leaves out as it was.
void SetDoubleWithin(const std::map<std::string, std::string>& values, const char* key, double low,
                     double high, double& out) {
    auto it = values.find(key);
    if (it == values.end()) return;
    if (auto value = ToDouble(it->second); value && *value >= low && *value <= high) {
        out = *value;
    }
}

void SetIntWithin(const std::map<std::string, std::string>& values, const char* key, int32_t low,
                  int32_t high, int32_t& out) {
    auto it = values.find(key);
    if (it == values.end()) return;
    if (auto value = ToInt(it->second); value && *value >= low && *value <= high) out = *value;
}

void SetOptionalWithin(const std::map<std::string, std::string>& values, const char* key,
                       double low, double high, std::optional<double>& out) {
    auto it = values.find(key);
    if (it == values.end()) return;
    if (auto value = ToDouble(it->second); value && *value >= low && *value <= high) out = *value;
}

// "R, G, B" (commas or spaces between), each 0..255.
std::optional<std::array<uint8_t, 3>> ToColour(const std::string& text) {
    std::string spaced = text;
    for (char& c : spaced) {
        if (c == ',') c = ' ';
    }
    std::istringstream in(spaced);
    std::array<uint8_t, 3> colour{};
    for (uint8_t& channel : colour) {
        std::string word;
        if (!(in >> word)) return std::nullopt;
        const auto value = ToInt(word);
        if (!value || *value < 0 || *value > 255) return std::nullopt;
        channel = static_cast<uint8_t>(*value);
    }
    std::string extra;
    if (in >> extra) return std::nullopt;
    return colour;
}

void ApplyFaultValues(const std::map<std::string, std::string>& values, SceneFaults& faults) {
    SetDoubleWithin(values, "offset_x_pct", -kOffsetPctLimit, kOffsetPctLimit, faults.offsetXPct);
    SetDoubleWithin(values, "offset_y_pct", -kOffsetPctLimit, kOffsetPctLimit, faults.offsetYPct);
    SetDoubleWithin(values, "light", kLightMin, kLightMax, faults.light);
    SetDoubleWithin(values, "side_light", kSideLightMin, kSideLightMax, faults.sideLight);
    SetIntWithin(values, "blur_px", 0, kBlurPxMax, faults.blurPx);
    SetDoubleWithin(values, "cast_red", kCastMin, kCastMax, faults.castRed);
    SetDoubleWithin(values, "cast_green", kCastMin, kCastMax, faults.castGreen);
    SetDoubleWithin(values, "cast_blue", kCastMin, kCastMax, faults.castBlue);
    if (auto it = values.find("backdrop"); it != values.end()) {
        const std::string name = Lower(it->second);
        if (name == "checker") faults.backdrop = Backdrop::kChecker;
        if (name == "plain") faults.backdrop = Backdrop::kPlain;
        if (name == "busy") faults.backdrop = Backdrop::kBusy;
    }
    SetIntWithin(values, "skin_tone", 0, kSkinToneCount, faults.skinTone);
    SetDoubleWithin(values, "subject_cast_red", kCastMin, kCastMax, faults.subjectCastRed);
    SetDoubleWithin(values, "subject_cast_green", kCastMin, kCastMax, faults.subjectCastGreen);
    SetDoubleWithin(values, "subject_cast_blue", kCastMin, kCastMax, faults.subjectCastBlue);
    SetOptionalWithin(values, "hair_above_pct", 0, kHairAbovePctMax, faults.hairAbovePct);
    SetOptionalWithin(values, "hair_beside_pct", 0, kHairBesidePctMax, faults.hairBesidePct);
    if (auto it = values.find("wall_colour"); it != values.end()) {
        if (auto colour = ToColour(it->second)) faults.wallColour = colour;
    }
    SetDoubleWithin(values, "wall_light_left", kWallLightMin, kWallLightMax, faults.wallLightLeft);
    SetDoubleWithin(values, "wall_light_right", kWallLightMin, kWallLightMax,
                    faults.wallLightRight);
    SetDoubleWithin(values, "shadow_depth", 0, kShadowDepthMax, faults.shadowDepth);
    SetDoubleWithin(values, "shadow_x_pct", -kShadowOffsetPctLimit, kShadowOffsetPctLimit,
                    faults.shadowXPct);
    SetDoubleWithin(values, "shadow_y_pct", -kShadowOffsetPctLimit, kShadowOffsetPctLimit,
                    faults.shadowYPct);
    SetDoubleWithin(values, "contrast", kContrastMin, 1.0, faults.contrast);
    SetDoubleWithin(values, "noise_sigma", 0, kNoiseSigmaMax, faults.noiseSigma);
    if (auto it = values.find("noise_seed"); it != values.end()) {
        char* end = nullptr;
        const unsigned long long start = std::strtoull(it->second.c_str(), &end, 10);
        if (!it->second.empty() && *end == '\0' && it->second[0] != '-' && start <= UINT32_MAX) {
            faults.noiseSeed = static_cast<uint32_t>(start);
        }
    }
}

}  // namespace

std::map<std::string, std::string> ParseIniText(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#' || trimmed[0] == '[') {
            continue;
        }
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = Lower(Trim(trimmed.substr(0, equals)));
        if (!key.empty()) values[key] = Trim(trimmed.substr(equals + 1));
    }
    return values;
}

void ApplyConfigValues(const std::map<std::string, std::string>& values, SimConfig& config) {
    SetInt(values, "model", config.modelCode);
    SetInt(values, "firmware", config.firmwareVersion);
    SetInt(values, "start_zoom", config.startZoom);
    if (auto it = values.find("distance_ft"); it != values.end()) {
        // A subject closer than half a foot would fill the frame many times over.
        if (auto feet = ToDouble(it->second); feet && *feet >= 0.5 && *feet <= 100.0) {
            config.subjectDistanceFt = *feet;
        }
    }
    SetBool(values, "no_face", config.noFace);
    SetBool(values, "unplugged", config.unplugged);
    if (auto it = values.find("unplug_file"); it != values.end()) config.unplugFile = it->second;
    SetBool(values, "never_ready", config.neverReady);
    SetInt(values, "ready_after", config.readyAfter);
    SetBool(values, "focus_never_auto", config.focusNeverAuto);
    SetInt(values, "sharpness_late", config.sharpnessLate);
    SetInt(values, "status_late", config.statusLate);
    if (auto it = values.find("log"); it != values.end()) config.logPath = it->second;
    ApplyFaultValues(values, config.faults);
}

SimConfig LoadSimConfig(const EnvLookup& env) {
    SimConfig config;
    if (auto path = env("VCSIM_CONFIG"); path && !path->empty()) {
        std::ifstream file(*path, std::ios::binary);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            ApplyConfigValues(ParseIniText(text.str()), config);
        }
    }
    std::map<std::string, std::string> fromEnv;
    for (const char* key : kKeys) {
        std::string name = "VCSIM_";
        for (const char* c = key; *c != '\0'; ++c) {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        }
        if (auto value = env(name.c_str())) fromEnv[key] = Trim(*value);
    }
    ApplyConfigValues(fromEnv, config);
    return config;
}

}  // namespace camsim
