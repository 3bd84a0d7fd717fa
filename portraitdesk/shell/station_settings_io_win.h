// The station's settings stores on this machine: the INI file
// "C:\Users\Public\Orrivex_HD+.ini", the registry key that seeds it and the
// legacy key, bound to the load and save routines. The photo check's settings
// (their own section, and values of the same registry key) are loaded and saved
// with the station's own.
#pragma once

#include <memory>

#include "portraitdesk/camera/camera_port.h"
#include "portraitdesk/photocheck/photo_check_settings.h"
#include "portraitdesk/settings/settings_host.h"
#include "portraitdesk/settings/settings_stores.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {

class StationSettingsIo {
public:
    StationSettingsIo(StationSettings& settings, PhotoCheckSettings& photoCheck,
                      SettingsLoadHost& host, OperatorMessages& messages);
    ~StationSettingsIo();

    void ChooseAndLoad();
    void LoadFromIni();
    void LoadLegacy();
    void SaveToIni(int32_t windowTop, int32_t windowLeft);

private:
    StationSettings& settings_;
    PhotoCheckSettings& photoCheck_;
    SettingsLoadHost& host_;
    OperatorMessages& messages_;
    std::unique_ptr<IniStore> ini_;
    std::unique_ptr<IniStore> photoCheckIni_;  // the "Photo Check" section of the same file
    std::unique_ptr<RegistryStore> registry_;
    std::unique_ptr<RegistryStore> legacy_;
};

}  // namespace pd
