/*
 * Converts each setting between its stored form and its StationSettings member, reached through
 * the member pointer that the field's kind selects. Loaders call StoreText or StoreNumber, which
 * first pass numbers through CheckedValue, the per-key rule that clamps or replaces values. Some
 * rules measure against the screen size or against the legacy crop rule for the rotation angle.
 * DefaultTextOf builds a key's default, possibly from a value loaded earlier, and SavedTextOf
 * gives the text the INI save writes.
 */
#include "portraitdesk/settings/setting_values.h"

#include "portraitdesk/settings/settings_text.h"

namespace pd {
namespace {

// A value outside [low, high] becomes the replacement, not the nearest bound: with 0..2 and
// replacement 1, 5 gives 1.
int32_t OutsideRangeGives(int32_t value, int32_t low, int32_t high, int32_t replacement) {
    return (value < low || value > high) ? replacement : value;
}

int32_t CheckedValue(StationSettings& settings, LoadRule rule, int32_t value,
                     const LoadContext& context) {
    switch (rule) {
        case LoadRule::None:
            return value;
        case LoadRule::FlashSharpness:
            // Below 3 is raised to 3, while above 14 resets to 5: 2 gives 3, 20 gives 5, 9 stays.
            if (value < 3) return 3;
            return value > 14 ? 5 : value;
        case LoadRule::FlashSharpnessAtLeast3:
        case LoadRule::DefaultAperature:
            // Only a lower bound: 2 gives 3, 99 stays.
            return value < 3 ? 3 : value;
        case LoadRule::WindowTop:
            // On a 768-high screen, -4 gives 2, 900 gives 766, and 768 itself is kept.
            if (value < 0) return 2;
            return value > context.screen.height ? context.screen.height - 2 : value;
        case LoadRule::WindowLeft:
            if (value < 0) return 0;
            // On a 1024-wide screen, 1500 gives 1014.
            return value > context.screen.width ? context.screen.width - 10 : value;
        case LoadRule::ZeroOrOneElseOne:
            // -1 or 2 give 1.
            return OutsideRangeGives(value, 0, 1, 1);
        case LoadRule::CaptureType:
            // 3 or -1 give 0.
            return OutsideRangeGives(value, 0, 2, 0);
        // A negative crop size has no meaning (and doubling the most negative one
        // would overflow): it reads as 0.
        case LoadRule::PreviewCropWidth:
            return value < 0 ? 0 : (value > 540 ? 540 : value);
        case LoadRule::PreviewCropHeight:
            return value < 0 ? 0 : (value > 720 ? 720 : value);
        case LoadRule::RegistryLiveCapture:
            // From the INI file the value passes unchecked; from the registry, 0..2 stay and
            // anything else becomes 1.
            return context.fromRegistry ? OutsideRangeGives(value, 0, 2, 1) : value;
        case LoadRule::Aperature:
            // 5 or 16 give 7.
            return OutsideRangeGives(value, 7, 15, 7);
        case LoadRule::ResetCropSelectIfMissing:
            // A missing value resets whatever cropSelect holds to 0; this value itself is stored
            // unchanged.
            if (context.valueWasMissing) settings.cropSelect = 0;
            return value;
        case LoadRule::LegacyCropWidth: {
            // The limits depend on rotationAngle, so that member must already be loaded.
            const LegacyCropRule& crop = LegacyCropRuleFor(settings.rotationAngle);
            if (value < crop.minWidth) return crop.minWidth;
            return value > crop.maxWidth ? crop.maxWidth : value;
        }
        case LoadRule::LegacyCropHeight: {
            const LegacyCropRule& crop = LegacyCropRuleFor(settings.rotationAngle);
            // The lower bound here is 0, not a minimum from the crop rule.
            return value < 0 ? 0 : (value > crop.maxHeight ? crop.maxHeight : value);
        }
    }
    // Reached only for a rule value outside the listed cases.
    return value;
}

}  // namespace

bool IsNumberKind(ValueKind kind) {
    return kind == ValueKind::Int || kind == ValueKind::Byte || kind == ValueKind::SignedByte;
}

std::string DefaultTextOf(const SettingKey& entry, std::span<const SettingKey> table,
                          const StationSettings& settings, bool forRegistry) {
    const SettingDefault& def = entry.byDefault;
    // The default copies the current member value of the named key; a name missing from this table
    // gives "0".
    if (def.fromKey != nullptr) {
        const SettingKey* source = FindKey(table, def.fromKey);
        return source ? FormatSettingInt(NumberOf(settings, source->field)) : "0";
    }
    // For the registry a separate number replaces the fixed text: registryNumber 1 gives "1".
    if (forRegistry && def.hasRegistryNumber) return FormatSettingInt(def.registryNumber);
    if (def.text != nullptr) return def.text;
    // With no fixed text, the legacy crop rule for the rotation angle supplies the crop width and
    // height defaults; every other key gets "0".
    const LegacyCropRule& crop = LegacyCropRuleFor(settings.rotationAngle);
    if (entry.rule == LoadRule::LegacyCropWidth) return FormatSettingInt(crop.defaultWidth);
    if (entry.rule == LoadRule::LegacyCropHeight) return FormatSettingInt(crop.defaultHeight);
    return "0";
}

int32_t NumberOf(const StationSettings& settings, const SettingField& field) {
    switch (field.kind) {
        case ValueKind::Int:
            return settings.*field.integer;
        case ValueKind::Byte:
            return settings.*field.byte;
        case ValueKind::SignedByte:
            return settings.*field.signedByte;
        // Text and float kinds have no number form and read as 0.
        default:
            return 0;
    }
}

void StoreNumber(StationSettings& settings, const SettingKey& entry, int32_t value,
                 const LoadContext& context) {
    // The check sees the full 32-bit value; narrowing to 8 bits happens afterwards.
    value = CheckedValue(settings, entry.rule, value, context);
    const SettingField& field = entry.field;
    switch (field.kind) {
        case ValueKind::Int:
            settings.*field.integer = value;
            break;
        case ValueKind::Byte:
            settings.*field.byte = static_cast<uint8_t>(value);
            break;
        case ValueKind::SignedByte:
            settings.*field.signedByte = static_cast<int8_t>(value);
            break;
        default:
            break;
    }
}

void StoreText(StationSettings& settings, const SettingKey& entry, const std::string& text,
               const LoadContext& context) {
    const SettingField& field = entry.field;
    switch (field.kind) {
        case ValueKind::Text:
            settings.*field.text = text;
            break;
        case ValueKind::FloatWithText:
            // The text is kept as read, so saving writes back exactly what was loaded.
            settings.*field.text = text;
            settings.*field.real = ParseSettingFloat(text);
            break;
        case ValueKind::Float:
            settings.*field.real = ParseSettingFloat(text);
            break;
        default:
            // Number kinds are parsed, then take the same check as registry DWORDs.
            StoreNumber(settings, entry, ParseSettingInt(text), context);
            break;
    }
}

std::string SavedTextOf(const StationSettings& settings, const SettingField& field) {
    switch (field.kind) {
        case ValueKind::Text:
        case ValueKind::FloatWithText:
            return settings.*field.text;
        case ValueKind::Float:
            // Float-only members are reformatted, so the saved text can differ from the text read.
            return FormatSettingFloat(settings.*field.real);
        default:
            return FormatSettingInt(NumberOf(settings, field));
    }
}

void SetDerivedValues(StationSettings& settings) {
    // Recomputed on every load: a preview crop of 540 x 720 gives 1080 x 1440.
    settings.captureCropWidth = 2 * settings.cropWidth;
    settings.captureCropHeight = 2 * settings.cropHeight;
}

}  // namespace pd
