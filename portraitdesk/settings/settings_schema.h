// The settings keys as data: for each key its text, its value kind, its default,
// the check applied when it is loaded, whether the INI save writes it, what runs
// right after it is read, and the member of StationSettings that holds it.
//
// Four tables:
//   IniKeys()          every key the INI loader reads, in reading order; the
//                      registry loader reads the same keys in the same order,
//   RegistryOnlyKeys() keys only the registry store holds, read after IniKeys(),
//   SaveOnlyKeys()     keys the INI save writes but no loader reads back,
//   LegacyKeys()       the legacy registry key, in its own order and defaults,
// and IniSaveOrder(), the order of the INI save (it differs from the load order
// and names "Sharpness" twice).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "portraitdesk/settings/station_settings.h"

namespace pd {

enum class ValueKind {
    Int,            // 32-bit signed
    Byte,           // 8-bit unsigned
    SignedByte,     // 8-bit signed, written back sign-extended
    Text,           // at most 254 characters
    FloatWithText,  // a float that also keeps the text it was read from
    Float,          // a float, written with "%f"
};

// Where a key's value lives in StationSettings. Only the pointers of the kind
// are set; FloatWithText sets both real and text.
struct SettingField {
    ValueKind kind = ValueKind::Int;
    int32_t StationSettings::*integer = nullptr;
    uint8_t StationSettings::*byte = nullptr;
    int8_t StationSettings::*signedByte = nullptr;
    std::string StationSettings::*text = nullptr;
    float StationSettings::*real = nullptr;
};

// A key's default: a fixed text, or the current value of another key of the same
// table formatted with "%d" (taken after that key was read). The registry may
// use a different number for a fixed default.
struct SettingDefault {
    const char* text = nullptr;      // fixed default text
    const char* fromKey = nullptr;   // or: the key whose current value is the default
    bool hasRegistryNumber = false;  // the registry's default differs from text
    int32_t registryNumber = 0;
};

// The check a loaded value goes through before it reaches its member.
enum class LoadRule {
    None,
    FlashSharpness,            // below 3 gives 3; above 14 gives 5
    FlashSharpnessAtLeast3,    // legacy: below 3 gives 3
    WindowTop,                 // negative gives 2; above the screen height gives height - 2
    WindowLeft,                // negative gives 0; above the screen width gives width - 10
    ZeroOrOneElseOne,          // outside 0..1 gives 1
    CaptureType,               // outside 0..2 gives 0
    PreviewCropWidth,          // above 540 gives 540
    PreviewCropHeight,         // above 720 gives 720
    RegistryLiveCapture,       // registry only: outside 0..2 gives 1
    DefaultAperature,          // legacy: below 3 gives 3
    Aperature,                 // legacy: outside 7..15 gives 7
    ResetCropSelectIfMissing,  // legacy: creating this value resets "CropSelect" to 0
    LegacyCropWidth,           // legacy: default and range follow "RotationAngle"
    LegacyCropHeight,          // legacy: default and range follow "RotationAngle"
};

// What the loader does right after a key was read.
enum class AfterRead {
    Nothing,
    FlashCaptureLoaded,     // the dialog shows the subject distance or "N.A."
    FlashTimingAndRefresh,  // send the flash timing, then refresh the dialog controls
};

struct SettingKey {
    const char* key = nullptr;
    SettingField field;
    SettingDefault byDefault;
    bool saved = false;  // the INI save writes it
    LoadRule rule = LoadRule::None;
    AfterRead after = AfterRead::Nothing;
};

std::span<const SettingKey> IniKeys();
std::span<const SettingKey> RegistryOnlyKeys();
std::span<const SettingKey> SaveOnlyKeys();
std::span<const SettingKey> LegacyKeys();
std::span<const char* const> IniSaveOrder();

// The legacy crop size by "RotationAngle": 0 is landscape, anything else portrait.
struct LegacyCropRule {
    int32_t defaultWidth;
    int32_t defaultHeight;
    int32_t minWidth;
    int32_t maxWidth;
    int32_t maxHeight;
};
const LegacyCropRule& LegacyCropRuleFor(int32_t rotationAngle);

// The key named `key` in `table`, or nullptr.
const SettingKey* FindKey(std::span<const SettingKey> table, std::string_view key);

}  // namespace pd
