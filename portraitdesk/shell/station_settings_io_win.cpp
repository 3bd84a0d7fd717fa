#include "portraitdesk/shell/station_settings_io_win.h"

#include "portraitdesk/settings/ini_file_store_win.h"
#include "portraitdesk/settings/registry_store_win.h"
#include "portraitdesk/settings/settings_load.h"
#include "portraitdesk/settings/settings_locations.h"
#include "portraitdesk/settings/settings_save.h"

namespace pd {

StationSettingsIo::StationSettingsIo(StationSettings& settings, PhotoCheckSettings& photoCheck,
                                     SettingsLoadHost& host, OperatorMessages& messages)
    : settings_(settings),
      photoCheck_(photoCheck),
      host_(host),
      messages_(messages),
      ini_(std::make_unique<IniFileStore>(kSettingsIniPath, kSettingsIniSection)),
      photoCheckIni_(std::make_unique<IniFileStore>(kSettingsIniPath, kPhotoCheckIniSection)),
      registry_(std::make_unique<CurrentUserRegistryStore>(kSettingsRegistryKey)),
      legacy_(std::make_unique<CurrentUserRegistryStore>(kLegacySettingsRegistryKey)) {}

StationSettingsIo::~StationSettingsIo() = default;

void StationSettingsIo::ChooseAndLoad() {
    if (ChooseAndLoadSettings(*ini_, *registry_, settings_, host_, messages_) ==
        SettingsSource::Registry) {
        if (std::unique_ptr<RegistryKey> key = registry_->OpenOrCreate()) {
            LoadPhotoCheckFromRegistry(*key, photoCheck_);
        }
        return;
    }
    LoadPhotoCheckFromIni(*photoCheckIni_, photoCheck_);
}

void StationSettingsIo::LoadFromIni() {
    LoadSettingsFromIni(*ini_, settings_, host_);
    LoadPhotoCheckFromIni(*photoCheckIni_, photoCheck_);
}

void StationSettingsIo::LoadLegacy() {
    LoadLegacySettings(*legacy_, settings_, host_.GetScreenSize());
}

void StationSettingsIo::SaveToIni(int32_t windowTop, int32_t windowLeft) {
    SaveSettingsToIni(*ini_, settings_, windowTop, windowLeft);
    // After the station's section, so a new file keeps that section first.
    if (settings_.settingsLoaded) SavePhotoCheckToIni(*photoCheckIni_, photoCheck_);
}

}  // namespace pd
