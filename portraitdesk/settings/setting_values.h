// Moving one key's value between its text or number form and its member of
// StationSettings, with the key's default and its load check. Shared by the INI,
// registry and legacy loaders and by the INI save.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "portraitdesk/settings/settings_host.h"
#include "portraitdesk/settings/settings_schema.h"

namespace pd {

struct LoadContext {
    ScreenSize screen;
    bool fromRegistry = false;
    bool valueWasMissing = false;  // the store had no value: the default was taken
};

// Stored as a number (REG_DWORD in the registry): Int, Byte, SignedByte.
bool IsNumberKind(ValueKind kind);

// The key's default text given the values loaded so far: its fixed text, the
// registry's own number, or the current value of the key it names, with "%d".
std::string DefaultTextOf(const SettingKey& entry, std::span<const SettingKey> table,
                          const StationSettings& settings, bool forRegistry);

int32_t NumberOf(const StationSettings& settings, const SettingField& field);

// Applies the key's load check, then stores the value; 8-bit members keep the low
// 8 bits (300 becomes 44, 200 as signed becomes -56).
void StoreNumber(StationSettings& settings, const SettingKey& entry, int32_t value,
                 const LoadContext& context);

// Stores a value read as text: numbers are parsed, then go through StoreNumber.
void StoreText(StationSettings& settings, const SettingKey& entry, const std::string& text,
               const LoadContext& context);

// The value as the INI save writes it: numbers with "%d" (signed 8-bit values
// sign-extended), text as it is, the vertical factor as the text it was read
// from, the horizontal factor with "%f".
std::string SavedTextOf(const StationSettings& settings, const SettingField& field);

// The full-size crop is twice the stored preview crop.
void SetDerivedValues(StationSettings& settings);

}  // namespace pd
