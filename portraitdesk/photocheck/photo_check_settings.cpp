#include "portraitdesk/photocheck/photo_check_settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "portraitdesk/settings/settings_stores.h"

namespace pd {
namespace {

constexpr char kRegistryPrefix[] = "Photo Check ";

constexpr PhotoCheckBandKey kBandKeys[] = {
    {"Centre X", &PhotoCheckBands::centreX},
    {"Centre Y", &PhotoCheckBands::centreY},
    {"Head Height", &PhotoCheckBands::headHeight},
    {"Face Luma", &PhotoCheckBands::faceLuma},
    {"Clipped", &PhotoCheckBands::clippedPct},
    {"Crushed", &PhotoCheckBands::crushedPct},
    {"Side Light", &PhotoCheckBands::sideLight},
    {"Background Luma Spread", &PhotoCheckBands::backgroundLumaSpread},
    {"Background Colour Spread", &PhotoCheckBands::backgroundColourSpread},
    {"Colour Cast", &PhotoCheckBands::colourCast},
    {"Sharpness", &PhotoCheckBands::sharpness},
};

// The shortest "%g" text that reads back as the same double.
std::string NumberText(double value) {
    char text[32];
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A finite number and nothing else; an empty side is `open`.
std::optional<double> ParseSide(const std::string& raw, double open) {
    const std::string text = Trimmed(raw);
    if (text.empty()) return open;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool ParseEnabled(const std::string& text, bool& enabled) {
    const std::string value = Trimmed(text);
    if (value != "0" && value != "1") return false;
    enabled = value == "1";
    return true;
}

}  // namespace

std::span<const PhotoCheckBandKey> PhotoCheckBandKeys() { return kBandKeys; }

std::string BandText(const Band& band) {
    std::string text;
    if (band.HasMin()) text += NumberText(band.min);
    text += "..";
    if (band.HasMax()) text += NumberText(band.max);
    return text;
}

std::optional<Band> ParseBandText(const std::string& text) {
    const size_t dots = text.find("..");
    if (dots == std::string::npos) return std::nullopt;
    const std::optional<double> min = ParseSide(text.substr(0, dots), -Band::kNone);
    const std::optional<double> max = ParseSide(text.substr(dots + 2), Band::kNone);
    if (!min || !max || *min > *max) return std::nullopt;
    return Band{*min, *max};
}

void LoadPhotoCheckFromIni(IniStore& section, PhotoCheckSettings& settings) {
    // A key that is missing reads as "": only a present section marks it stored.
    if (ParseEnabled(section.ReadText(kPhotoCheckEnabledKey, ""), settings.enabled)) {
        settings.stored = true;
    }
    for (const PhotoCheckBandKey& entry : kBandKeys) {
        const std::string text = section.ReadText(entry.key, "");
        if (text.empty()) continue;
        settings.stored = true;
        if (const std::optional<Band> band = ParseBandText(text))
            settings.bands.*entry.band = *band;
    }
}

void LoadPhotoCheckFromRegistry(RegistryKey& key, PhotoCheckSettings& settings) {
    std::string text;
    if (key.QueryString(std::string(kRegistryPrefix) + kPhotoCheckEnabledKey, text) &&
        ParseEnabled(text, settings.enabled)) {
        settings.stored = true;
    }
    for (const PhotoCheckBandKey& entry : kBandKeys) {
        if (!key.QueryString(std::string(kRegistryPrefix) + entry.key, text)) continue;
        settings.stored = true;
        if (const std::optional<Band> band = ParseBandText(text))
            settings.bands.*entry.band = *band;
    }
}

void SavePhotoCheckToIni(IniStore& section, const PhotoCheckSettings& settings) {
    if (!settings.stored) return;
    section.WriteText(kPhotoCheckEnabledKey, settings.enabled ? "1" : "0");
    for (const PhotoCheckBandKey& entry : kBandKeys) {
        section.WriteText(entry.key, BandText(settings.bands.*entry.band));
    }
}

}  // namespace pd
