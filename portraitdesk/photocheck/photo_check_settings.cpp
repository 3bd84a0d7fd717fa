#include "portraitdesk/photocheck/photo_check_settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "portraitdesk/settings/settings_stores.h"

namespace pd {
namespace {

constexpr char kRegistryPrefix[] = "Photo Check ";

#define PD_BAND(member) [](PhotoCheckBands& b) -> Band& { return b.member; }
constexpr PhotoCheckBandKey kBandKeys[] = {
    // The page's edits.
    {"Centre X", PD_BAND(centreX)},
    {"Wall Luma", PD_BAND(wallLuma)},
    {"Clipped", PD_BAND(clippedPct)},
    {"Crushed", PD_BAND(crushedPct)},
    {"Face Contrast", PD_BAND(faceContrast)},
    {"Side Light", PD_BAND(sideLight)},
    {"Wall Unevenness", PD_BAND(wallUnevenness)},
    {"Wall Edges", PD_BAND(wallEdgesPct)},
    {"Wall Chroma", PD_BAND(wallChroma)},
    {"Skin Hue", PD_BAND(skinHue)},
    {"Edge Steepness", PD_BAND(sharpness)},
    // Kept in the file.
    {"Face Edge Margin", PD_BAND(faceEdgeMargin)},
    {"Face To Wall", PD_BAND(faceToWall)},
    {"Wall Colour Spread", PD_BAND(wallColourSpread)},
    {"Wall Shadow", PD_BAND(wallShadowPct)},
    {"Skin Chroma Excess", PD_BAND(skinChromaExcess)},
    {"Head Height No Cropping", PD_BAND(formats[0].headHeight)},
    {"Eye Line No Cropping", PD_BAND(formats[0].eyeLine)},
    {"Head Height 4/5", PD_BAND(formats[1].headHeight)},
    {"Eye Line 4/5", PD_BAND(formats[1].eyeLine)},
    {"Head Height 3/4", PD_BAND(formats[2].headHeight)},
    {"Eye Line 3/4", PD_BAND(formats[2].eyeLine)},
    {"Head Height 1/1", PD_BAND(formats[3].headHeight)},
    {"Eye Line 1/1", PD_BAND(formats[3].eyeLine)},
    {"Head Height 2/3", PD_BAND(formats[4].headHeight)},
    {"Eye Line 2/3", PD_BAND(formats[4].eyeLine)},
    {"Head Height Custom", PD_BAND(formats[5].headHeight)},
    {"Eye Line Custom", PD_BAND(formats[5].eyeLine)},
    {"Head Height Passport", PD_BAND(passport.headHeight)},
    {"Eye Line Passport", PD_BAND(passport.eyeLine)},
    {"Centre X Passport", PD_BAND(passportCentreX)},
    {"Eye Distance Passport", PD_BAND(passportEyeDistance)},
};
#undef PD_BAND
static_assert(std::size(kBandKeys) > kPhotoCheckPageBands);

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
    if (end != text.c_str() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > Band::kLargest) {
        return std::nullopt;
    }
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
    bool passport = settings.bands.passportProfile;
    if (ParseEnabled(section.ReadText(kPhotoCheckPassportKey, ""), passport)) {
        settings.bands.passportProfile = passport;
        settings.stored = true;
    }
    for (const PhotoCheckBandKey& entry : kBandKeys) {
        const std::string text = section.ReadText(entry.key, "");
        if (text.empty()) continue;
        settings.stored = true;
        if (const std::optional<Band> band = ParseBandText(text))
            entry.band(settings.bands) = *band;
    }
}

void LoadPhotoCheckFromRegistry(RegistryKey& key, PhotoCheckSettings& settings) {
    std::string text;
    if (key.QueryString(std::string(kRegistryPrefix) + kPhotoCheckEnabledKey, text) &&
        ParseEnabled(text, settings.enabled)) {
        settings.stored = true;
    }
    bool passport = settings.bands.passportProfile;
    if (key.QueryString(std::string(kRegistryPrefix) + kPhotoCheckPassportKey, text) &&
        ParseEnabled(text, passport)) {
        settings.bands.passportProfile = passport;
        settings.stored = true;
    }
    for (const PhotoCheckBandKey& entry : kBandKeys) {
        if (!key.QueryString(std::string(kRegistryPrefix) + entry.key, text)) continue;
        settings.stored = true;
        if (const std::optional<Band> band = ParseBandText(text))
            entry.band(settings.bands) = *band;
    }
}

void SavePhotoCheckToIni(IniStore& section, const PhotoCheckSettings& settings) {
    if (!settings.stored) return;
    section.WriteText(kPhotoCheckEnabledKey, settings.enabled ? "1" : "0");
    section.WriteText(kPhotoCheckPassportKey, settings.bands.passportProfile ? "1" : "0");
    for (const PhotoCheckBandKey& entry : kBandKeys) {
        section.WriteText(entry.key, BandText(BandIn(entry, settings.bands)));
    }
}

}  // namespace pd
