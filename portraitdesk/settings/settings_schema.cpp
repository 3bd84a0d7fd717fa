/*
 * Describes every settings key as constexpr data: each SettingKey row ties a key name to a
 * StationSettings member pointer, a default, a save flag, a load rule and an after-read step. The
 * loaders walk IniKeys(), RegistryOnlyKeys() or LegacyKeys() row by row. So a row whose default
 * comes From() another key must sit below that key, and the legacy crop rows must sit below
 * "RotationAngle". The INI save instead walks kIniSaveOrder by name and looks each name up with
 * FindKey; the builders below keep each row to one line.
 */
#include "portraitdesk/settings/settings_schema.h"

#include <iterator>

namespace pd {
namespace {

using S = StationSettings;

// Every builder sets kind and the one member pointer that kind uses (RealWithText sets two); the
// other pointers keep their nullptr initializers, so a field never carries a pointer of a kind it
// is not.
constexpr SettingField Num(int32_t S::*member) {
    SettingField f;
    f.kind = ValueKind::Int;
    f.integer = member;
    return f;
}
// Only "Lock Iris" is built with Byte, in both the INI and the legacy table, so its member holds
// 0..255.
constexpr SettingField Byte(uint8_t S::*member) {
    SettingField f;
    f.kind = ValueKind::Byte;
    f.byte = member;
    return f;
}
// Used for the four red and blue flash and live corrections, whose members are int8_t and so hold
// -128..127.
constexpr SettingField SignedByte(int8_t S::*member) {
    SettingField f;
    f.kind = ValueKind::SignedByte;
    f.signedByte = member;
    return f;
}
// The text members here are the JPG file name, the path and the password; of these only "Path" and
// "PassWord" are named in the save order.
constexpr SettingField Text(std::string S::*member) {
    SettingField f;
    f.kind = ValueKind::Text;
    f.text = member;
    return f;
}
// Only the vertical correction factor is built this way, keeping both its float and the text it
// was read as; the horizontal factor uses Real and keeps no text.
constexpr SettingField RealWithText(float S::*member, std::string S::*asRead) {
    SettingField f;
    f.kind = ValueKind::FloatWithText;
    f.real = member;
    f.text = asRead;
    return f;
}
constexpr SettingField Real(float S::*member) {
    SettingField f;
    f.kind = ValueKind::Float;
    f.real = member;
    return f;
}

// A fixed default shared by both stores: with no value stored, "Minimal Zoom Value" takes "116"
// whether it is read from the INI file or from the registry.
constexpr SettingDefault Def(const char* text) { return SettingDefault{text, nullptr, false, 0}; }
// A fixed default with its own registry number: "Eye Distance Select" falls back to "2" from the
// INI file but to 1 from the registry, and "DefaultFlashSharpness" falls back to "6" against 5.
constexpr SettingDefault Def(const char* text, int32_t registryNumber) {
    return SettingDefault{text, nullptr, true, registryNumber};
}
// The default is the current value of the named key, so that key must be read first. Example: with
// nothing stored, "Face Vertical Offset Default" loads as 425, and a missing "Face Vertical
// Offset" then takes "425" as well; a stored default of 400 would make it 400 instead.
constexpr SettingDefault From(const char* key) { return SettingDefault{nullptr, key, false, 0}; }
// The default comes from the load rule (the legacy crop size).
constexpr SettingDefault ByRule() { return SettingDefault{}; }

// In the INI table every kSaved key is named in kIniSaveOrder and no kNotSaved key is.
// SaveSettingsToIni, however, reads the order list and not this flag, so a key is written only
// when its name is in kIniSaveOrder.
constexpr bool kSaved = true;
// Rows of the registry-only table leave saved at its false initializer; legacy rows pass kNotSaved
// only where a rule argument follows.
constexpr bool kNotSaved = false;

using R = LoadRule;

// The INI loader's order. "CropWidth" and "CropHeight" come last, after the
// dialog controls were refreshed.
constexpr SettingKey kIniKeys[] = {
    {"Minimal Zoom Value", Num(&S::minimalZoomValue), Def("116"), kSaved},
    {"Minimal Zoom Check", Num(&S::minimalZoomCheck), Def("1"), kSaved},
    {"Entrust-InstantID Compatible", Num(&S::badgePartnerCompatible), Def("0"), kSaved},
    {"JPG File Name", Text(&S::jpgFileName), Def("C:\\USERS\\Public\\Orrivex USB.JPG"), kNotSaved},
    {"Path", Text(&S::path), Def("C:\\users\\public\\"), kSaved},
    {"AutoCrop Vertical Index Offset", Num(&S::autoCropVerticalIndexOffset), Def("0"), kSaved},
    {"AutoCrop Horz Index Offset", Num(&S::autoCropHorzIndexOffset), Def("0"), kSaved},
    {"Face Vertical AutoCrop CorrectionFactor",
     RealWithText(&S::faceVerticalCorrectionFactor, &S::faceVerticalCorrectionFactorText),
     Def("1.83"), kSaved},
    {"Face Horizontal AutoCrop CorrectionFactor", Real(&S::faceHorizontalCorrectionFactor),
     Def("1.25"), kSaved},
    {"PassWord", Text(&S::password), Def("None"), kSaved},
    {"Auto Exposure Mode", Num(&S::autoExposureMode), Def("0"), kSaved},
    {"Face Vertical Offset Default", Num(&S::faceVerticalOffsetDefault), Def("425"), kNotSaved},
    {"Face Vertical Offset", Num(&S::faceVerticalOffset), From("Face Vertical Offset Default"),
     kSaved},
    {"Face Horizontal Offset Default", Num(&S::faceHorizontalOffsetDefault), Def("250"), kNotSaved},
    {"Face Horizontal Offset", Num(&S::faceHorizontalOffset),
     From("Face Horizontal Offset Default"), kSaved},
    {"Eye Distance Limit", Num(&S::eyeDistanceLimit), Def("130"), kSaved},
    {"Eye Distance Select", Num(&S::eyeDistanceSelect), Def("2", 1), kSaved},
    {"Look For Face", Num(&S::lookForFace), Def("0"), kSaved},
    {"Zoom Position", Num(&S::zoomPosition), Def("0"), kSaved},
    {"Scaled Preview", Num(&S::scaledPreview), Def("0"), kSaved},
    {"Display Width", Num(&S::displayWidth), Def("480"), kSaved},
    {"Display Height", Num(&S::displayHeight), Def("640"), kSaved},
    {"AutoFocus", Num(&S::autoFocus), Def("1"), kSaved},
    {"DefaultSharpness", Num(&S::defaultSharpness), Def("8"), kNotSaved},
    {"DefaultFlashSharpness", Num(&S::defaultFlashSharpness), Def("6", 5), kNotSaved},
    {"DefaultRedPreviewOffset", Num(&S::defaultRedPreviewOffset), Def("0"), kSaved},
    {"DefaultBluePreviewOffset", Num(&S::defaultBluePreviewOffset), Def("0"), kNotSaved},
    {"DefaultRedFlashOffset", Num(&S::defaultRedFlashOffset), Def("0"), kNotSaved},
    {"DefaultBlueFlashOffset", Num(&S::defaultBlueFlashOffset), Def("0"), kNotSaved},
    {"DefaultChromaPreviewLevel", Num(&S::defaultChromaPreviewLevel), Def("4"), kNotSaved},
    {"DefaultChromaFlashLevel", Num(&S::defaultChromaFlashLevel), Def("2"), kNotSaved},
    {"FlashSharpness", Num(&S::flashSharpness), From("DefaultFlashSharpness"), kSaved,
     R::FlashSharpness},
    {"DefaultFlashDelay", Num(&S::defaultFlashDelay), Def("500"), kNotSaved},
    {"ChromaLevel", Num(&S::chromaLevel), From("DefaultChromaPreviewLevel"), kSaved},
    {"FlashChromaLevel", Num(&S::flashChromaLevel), From("DefaultChromaFlashLevel"), kSaved},
    {"Top", Num(&S::top), Def("0"), kSaved, R::WindowTop},
    {"Left", Num(&S::left), Def("0"), kSaved, R::WindowLeft},
    {"FlashIrisLevel", Num(&S::flashIrisLevel), Def("17"), kSaved},
    {"PreviewCapture", Num(&S::previewCapture), Def("1"), kSaved, R::ZeroOrOneElseOne},
    {"FlashCapture", Num(&S::flashCapture), Def("0"), kSaved, R::ZeroOrOneElseOne,
     AfterRead::FlashCaptureLoaded},
    {"Sharpness", Num(&S::sharpness), From("DefaultSharpness"), kSaved},
    {"RedPreviewOffset", Num(&S::redPreviewOffset), Def("0"), kSaved},
    {"RedFlashOffset", Num(&S::redFlashOffset), From("DefaultRedFlashOffset"), kSaved},
    {"BluePreviewOffset", Num(&S::bluePreviewOffset), Def("0"), kSaved},
    {"BlueFlashOffset", Num(&S::blueFlashOffset), From("DefaultBlueFlashOffset"), kSaved},
    {"PTZSpeed", Num(&S::ptzSpeed), Def("1"), kSaved},
    {"CropSelect", Num(&S::cropSelect), Def("0"), kSaved},
    {"ReductionSelect", Num(&S::reductionSelect), Def("0"), kSaved},
    {"LiveCapture", Num(&S::liveCapture), Def("1"), kSaved, R::RegistryLiveCapture},
    {"ZoomAutoPosition", Num(&S::zoomAutoPosition), Def("0"), kNotSaved},
    {"AutoPositionEnabled", Num(&S::autoPositionEnabled), Def("0"), kSaved},
    {"CalibrationError", Num(&S::calibrationError), Def("60"), kNotSaved},
    {"Lock Zoom", Num(&S::lockZoom), Def("0"), kSaved},
    {"Lock Iris", Byte(&S::lockIris), Def("0"), kSaved},
    {"Auto White", Num(&S::autoWhite), Def("0"), kSaved},
    {"Red Lock Gain", Num(&S::redLockGain), Def("0"), kSaved},
    {"Blue Lock Gain", Num(&S::blueLockGain), Def("0"), kSaved},
    {"Flash Color Correction", Num(&S::flashColorCorrection), Def("1"), kSaved},
    {"RedFlashCorrection", SignedByte(&S::redFlashCorrection), Def("0"), kSaved},
    {"BlueFlashCorrection", SignedByte(&S::blueFlashCorrection), Def("0"), kSaved},
    {"RedLiveCorrection", SignedByte(&S::redLiveCorrection), Def("0"), kSaved},
    {"BlueLiveCorrection", SignedByte(&S::blueLiveCorrection), Def("0"), kSaved},
    {"ColorCorrectionLock", Num(&S::colorCorrectionLock), Def("0"), kSaved},
    {"Capture Type", Num(&S::captureType), Def("0"), kSaved, R::CaptureType},
    {"Compression Factor", Num(&S::compressionFactor), Def("10"), kSaved},
    {"Save File Type", Num(&S::saveFileType), Def("1"), kSaved},
    {"Horizontal_DPI", Num(&S::horizontalDpi), Def("96"), kNotSaved},
    {"Vertical_DPI", Num(&S::verticalDpi), Def("96"), kNotSaved},
    {"RotationAngle", Num(&S::rotationAngle), Def("0"), kSaved},
    {"Flash_Start", Num(&S::flashStart), Def("600"), kSaved},
    {"Flash_End", Num(&S::flashEnd), Def("700"), kSaved},
    {"Frame_Delay", Num(&S::frameDelay), Def("4"), kSaved, R::None,
     AfterRead::FlashTimingAndRefresh},
    {"CropWidth", Num(&S::cropWidth), Def("540"), kSaved, R::PreviewCropWidth},
    {"CropHeight", Num(&S::cropHeight), Def("720"), kSaved, R::PreviewCropHeight},
};

// REG_DWORD values, read after kIniKeys.
constexpr SettingKey kRegistryOnlyKeys[] = {
    {"Face Vertical Offset 150 Default", Num(&S::faceVerticalOffset150Default), Def("525")},
    {"Face Vertical Offset 150", Num(&S::faceVerticalOffset150),
     From("Face Vertical Offset 150 Default")},
    {"Face Horizontal Offset 150 Default", Num(&S::faceHorizontalOffset150Default), Def("250")},
    {"Face Horizontal Offset 150", Num(&S::faceHorizontalOffset150),
     From("Face Horizontal Offset 150 Default")},
    {"Face Vertical Offset 180 Default", Num(&S::faceVerticalOffset180Default), Def("600")},
    {"Face Vertical Offset 180", Num(&S::faceVerticalOffset180),
     From("Face Vertical Offset 180 Default")},
    {"Face Horizontal Offset 180 Default", Num(&S::faceHorizontalOffset180Default), Def("250")},
    {"Face Horizontal Offset 180", Num(&S::faceHorizontalOffset180),
     From("Face Horizontal Offset 180 Default")},
    {"Brightness", Num(&S::brightness), Def("124")},
    {"Contrast", Num(&S::contrast), Def("64")},
    {"CompressionLevel", Num(&S::compressionLevel), Def("75")},
    {"m_PanReverse", Num(&S::panReverse), Def("0")},
    {"m_TiltReverse", Num(&S::tiltReverse), Def("0")},
    {"XCenterOffset", Num(&S::xCenterOffset), Def("0")},
    {"YCenterOffset", Num(&S::yCenterOffset), Def("0")},
};

// These are the rows FindSavedKey falls back to when a saved name is not in the INI table; no
// loader reads them from the INI file. "Pan Reverse" writes the panReverse member, which the
// registry and legacy loads read under "m_PanReverse", and "FlashDelay" writes flashDelay. A name
// here that also appeared in kIniKeys would never be reached, because the INI table is searched
// first.
constexpr SettingKey kSaveOnlyKeys[] = {
    {"FlashDelay", Num(&S::flashDelay), Def("0"), kSaved},
    {"Pan Reverse", Num(&S::panReverse), Def("0"), kSaved},
};

// The legacy key: its own order and defaults; where it names no default the
// INI table's default holds. No flash timing is sent and no dialog hook runs.
constexpr SettingKey kLegacyKeys[] = {
    {"JPG File Name", Text(&S::jpgFileName), Def("C:\\Orrivex USB.JPG")},
    {"PassWord", Text(&S::password), Def("None")},
    {"Zoom Position", Num(&S::zoomPosition), Def("0")},
    {"AutoFocus", Num(&S::autoFocus), Def("1")},
    {"DefaultFlashSharpness", Num(&S::defaultFlashSharpness), Def("5")},
    {"DefaultRedPreviewOffset", Num(&S::defaultRedPreviewOffset), Def("0")},
    {"DefaultBluePreviewOffset", Num(&S::defaultBluePreviewOffset), Def("0")},
    {"DefaultRedFlashOffset", Num(&S::defaultRedFlashOffset), Def("0")},
    {"DefaultBlueFlashOffset", Num(&S::defaultBlueFlashOffset), Def("0")},
    {"DefaultChromaPreviewLevel", Num(&S::defaultChromaPreviewLevel), Def("4")},
    {"DefaultChromaFlashLevel", Num(&S::defaultChromaFlashLevel), Def("2")},
    {"DefaultAperature", Num(&S::defaultAperature), Def("7"), kNotSaved, R::DefaultAperature},
    {"DefaultFlashDelay", Num(&S::defaultFlashDelay), Def("500")},
    {"ChromaLevel", Num(&S::chromaLevel), From("DefaultChromaPreviewLevel")},
    {"FlashChromaLevel", Num(&S::flashChromaLevel), From("DefaultChromaFlashLevel")},
    {"Top", Num(&S::top), Def("0"), kNotSaved, R::WindowTop},
    {"Left", Num(&S::left), Def("0"), kNotSaved, R::WindowLeft},
    {"FlashIrisLevel", Num(&S::flashIrisLevel), Def("17")},
    {"PreviewCapture", Num(&S::previewCapture), Def("1"), kNotSaved, R::ZeroOrOneElseOne},
    {"FlashCapture", Num(&S::flashCapture), Def("0"), kNotSaved, R::ZeroOrOneElseOne},
    {"FlashSharpness", Num(&S::flashSharpness), From("DefaultFlashSharpness"), kNotSaved,
     R::FlashSharpnessAtLeast3},
    {"RedPreviewOffset", Num(&S::redPreviewOffset), Def("0")},
    {"RedFlashOffset", Num(&S::redFlashOffset), From("DefaultRedFlashOffset")},
    {"BluePreviewOffset", Num(&S::bluePreviewOffset), Def("0")},
    {"BlueFlashOffset", Num(&S::blueFlashOffset), From("DefaultBlueFlashOffset")},
    {"Brightness", Num(&S::brightness), Def("124")},
    {"Contrast", Num(&S::contrast), Def("64")},
    {"Aperature", Num(&S::aperature), From("DefaultAperature"), kNotSaved, R::Aperature},
    {"PTZSpeed", Num(&S::ptzSpeed), Def("1")},
    {"CropSelect", Num(&S::cropSelect), Def("0")},
    {"ReductionSelect", Num(&S::reductionSelect), Def("0"), kNotSaved, R::ResetCropSelectIfMissing},
    {"LiveCapture", Num(&S::liveCapture), Def("1"), kNotSaved, R::RegistryLiveCapture},
    {"ZoomAutoPosition", Num(&S::zoomAutoPosition), Def("0")},
    {"AutoPositionEnabled", Num(&S::autoPositionEnabled), Def("0")},
    {"CalibrationError", Num(&S::calibrationError), Def("60")},
    {"m_PanReverse", Num(&S::panReverse), Def("0")},
    {"m_TiltReverse", Num(&S::tiltReverse), Def("0")},
    {"XCenterOffset", Num(&S::xCenterOffset), Def("0")},
    {"YCenterOffset", Num(&S::yCenterOffset), Def("0")},
    {"Lock Zoom", Num(&S::lockZoom), Def("0")},
    {"Lock Iris", Byte(&S::lockIris), Def("0")},
    {"Auto White", Num(&S::autoWhite), Def("0")},
    {"Red Lock Gain", Num(&S::redLockGain), Def("0")},
    {"Blue Lock Gain", Num(&S::blueLockGain), Def("0")},
    {"Flash Color Correction", Num(&S::flashColorCorrection), Def("1")},
    {"RedFlashCorrection", SignedByte(&S::redFlashCorrection), Def("0")},
    {"BlueFlashCorrection", SignedByte(&S::blueFlashCorrection), Def("0")},
    {"RedLiveCorrection", SignedByte(&S::redLiveCorrection), Def("0")},
    {"BlueLiveCorrection", SignedByte(&S::blueLiveCorrection), Def("0")},
    {"ColorCorrectionLock", Num(&S::colorCorrectionLock), Def("0")},
    {"Capture Type", Num(&S::captureType), Def("0"), kNotSaved, R::CaptureType},
    {"Compression Factor", Num(&S::compressionFactor), Def("10")},
    {"Save File Type", Num(&S::saveFileType), Def("1")},
    {"Horizontal_DPI", Num(&S::horizontalDpi), Def("96")},
    {"Vertical_DPI", Num(&S::verticalDpi), Def("96")},
    {"RotationAngle", Num(&S::rotationAngle), Def("0")},
    {"CropWidth", Num(&S::cropWidth), ByRule(), kNotSaved, R::LegacyCropWidth},
    {"CropHeight", Num(&S::cropHeight), ByRule(), kNotSaved, R::LegacyCropHeight},
};

// Each name is resolved through FindSavedKey, and a name found in neither table is skipped without
// a write. The order is independent of kIniKeys: "CropWidth" and "CropHeight" are written 18th and
// 19th though they are read last. A new saved key needs a name here as well as a row.
constexpr const char* kIniSaveOrder[] = {
    "Minimal Zoom Value",
    "Minimal Zoom Check",
    "Entrust-InstantID Compatible",
    "Auto Exposure Mode",
    "AutoCrop Vertical Index Offset",
    "AutoCrop Horz Index Offset",
    "Face Horizontal AutoCrop CorrectionFactor",
    "Face Vertical AutoCrop CorrectionFactor",
    "Face Vertical Offset",
    "Face Horizontal Offset",
    "Eye Distance Select",
    "Eye Distance Limit",
    "Look For Face",
    "Zoom Position",
    "Scaled Preview",
    "Display Width",
    "Display Height",
    "CropWidth",
    "CropHeight",
    "AutoFocus",
    "FlashIrisLevel",
    "Top",
    "Left",
    "FlashDelay",
    "PreviewCapture",
    "FlashCapture",
    "Sharpness",
    "RedPreviewOffset",
    "RedFlashOffset",
    "BluePreviewOffset",
    "BlueFlashOffset",
    "ChromaLevel",
    "PTZSpeed",
    "CropSelect",
    "PassWord",
    "LiveCapture",
    "AutoPositionEnabled",
    "Pan Reverse",
    "Lock Zoom",
    "Lock Iris",
    "RotationAngle",
    "Auto White",
    "Red Lock Gain",
    "Blue Lock Gain",
    "DefaultRedPreviewOffset",
    "Flash Color Correction",
    "RedFlashCorrection",
    "BlueFlashCorrection",
    "RedLiveCorrection",
    "BlueLiveCorrection",
    "ColorCorrectionLock",
    "Capture Type",
    "Compression Factor",
    "Path",
    "Flash_Start",
    "Flash_End",
    "Frame_Delay",
    "Save File Type",
    "FlashChromaLevel",
    "Sharpness",
    "FlashSharpness",
    "ReductionSelect",
};

// The fields are default width, default height, minimum width, maximum width and maximum height.
// With "RotationAngle" 0 the crop defaults to 635 by 476, the width range is 100..640 and the
// height limit is 480.
constexpr LegacyCropRule kLegacyLandscapeCrop = {635, 476, 100, 640, 480};
// The portrait case swaps the landscape sizes: 476 by 635 by default, width 100..480, height at
// most 640.
constexpr LegacyCropRule kLegacyPortraitCrop = {476, 635, 100, 480, 640};

}  // namespace

// In this table "FlashCapture" carries the flash-capture step. "Frame_Delay" comes right after
// "Flash_Start" and "Flash_End" and sends the flash timing and refreshes the controls before the
// two crop rows load.
std::span<const SettingKey> IniKeys() { return kIniKeys; }
// Each "... Default" row here comes just before the offset that defaults from it, for both the 150
// and the 180 variants; none of these names is in kIniSaveOrder.
std::span<const SettingKey> RegistryOnlyKeys() { return kRegistryOnlyKeys; }
std::span<const SettingKey> SaveOnlyKeys() { return kSaveOnlyKeys; }
// In the legacy table "CropSelect" is read right before "ReductionSelect", so the reset caused by
// creating "ReductionSelect" overrides the value just read. A stored "DefaultAperature" of 2
// becomes 3 by its rule, and that 3 is the text a missing "Aperature" starts from.
std::span<const SettingKey> LegacyKeys() { return kLegacyKeys; }
std::span<const char* const> IniSaveOrder() { return kIniSaveOrder; }

// Any angle other than 0, such as 90 or -90, selects the portrait rule; the reference is to a
// namespace-scope constant, so it stays valid for the whole run.
const LegacyCropRule& LegacyCropRuleFor(int32_t rotationAngle) {
    return rotationAngle == 0 ? kLegacyLandscapeCrop : kLegacyPortraitCrop;
}

// A linear scan that returns the first row whose name matches exactly, case included: "Path"
// matches but "path" does not, and "Face Vertical Offset" does not match its "Default" row. It
// relies on every row having a non-null key, which each table here gives.
const SettingKey* FindKey(std::span<const SettingKey> table, std::string_view key) {
    for (const SettingKey& entry : table) {
        if (key == entry.key) return &entry;
    }
    return nullptr;
}

}  // namespace pd
