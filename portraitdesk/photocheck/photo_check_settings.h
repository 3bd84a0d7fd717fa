// The photo check's settings: on or off and its pass bands, kept in an INI
// section of their own ("Photo Check", after the station's section) and read
// from the same registry key as the other settings.
//
// A station that never touched the photo check keeps its files as they were:
// the section is written only once it was found in the INI file (or in the
// registry) when loading, or once the "Photo Check" page changed a value.
// Registry values are named "Photo Check " and the key ("Photo Check Enabled"),
// read when present and never created.
//
// A band is written "min..max"; an open side stays empty ("..5", "0.8..").
#pragma once

#include <optional>
#include <span>
#include <string>

#include "portraitdesk/photocheck/photo_check_bands.h"

namespace pd {

class IniStore;
class RegistryKey;

inline constexpr char kPhotoCheckIniSection[] = "Photo Check";
inline constexpr char kPhotoCheckEnabledKey[] = "Enabled";

struct PhotoCheckSettings {
    bool enabled = false;
    PhotoCheckBands bands;
    // The section exists in the INI file or is to be written there.
    bool stored = false;
};

inline constexpr char kPhotoCheckPassportKey[] = "Passport Profile";

// One band setting: its key and where it lives in PhotoCheckBands.
struct PhotoCheckBandKey {
    const char* key;
    Band& (*band)(PhotoCheckBands& bands);
};
// In the order the section is written; the first kPhotoCheckPageBands are the
// edits of the "Photo Check" page, the others (the framing bands of each crop
// format and of the passport profile, the finer limits) are kept in the file.
// The keys of the last round's measures that are gone ("Centre Y", "Head
// Height", "Face Luma", "Background Luma Spread", "Background Colour Spread",
// "Colour Cast", "Sharpness") are no longer read and left where they are.
std::span<const PhotoCheckBandKey> PhotoCheckBandKeys();
inline constexpr size_t kPhotoCheckPageBands = 11;
// A key's band, read only.
inline const Band& BandIn(const PhotoCheckBandKey& key, const PhotoCheckBands& bands) {
    // The accessor only names the member; nothing is written through it here.
    return key.band(const_cast<PhotoCheckBands&>(bands));
}

// "100..215", "..5", "0.8..": the shortest text that reads back the same value.
std::string BandText(const Band& band);
// Accepts what BandText writes, with spaces around the numbers; nothing when
// the text is no band (not a number, a limit beyond +-Band::kLargest, or min
// above max).
std::optional<Band> ParseBandText(const std::string& text);

// Keys missing or unreadable keep the values in `settings`.
void LoadPhotoCheckFromIni(IniStore& section, PhotoCheckSettings& settings);
void LoadPhotoCheckFromRegistry(RegistryKey& key, PhotoCheckSettings& settings);
// Writes every key, "Enabled" first, when `settings.stored`; otherwise nothing.
void SavePhotoCheckToIni(IniStore& section, const PhotoCheckSettings& settings);

}  // namespace pd
