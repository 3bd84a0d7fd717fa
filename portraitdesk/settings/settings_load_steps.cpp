/*
 * Runs the step a key's table row asks for once a loader has read that key: nothing, the
 * flash-capture hook, or flash timing followed by a control refresh.
 */
#include "portraitdesk/settings/settings_load_steps.h"

namespace pd {

void RunAfterRead(const SettingKey& entry, const StationSettings& settings,
                  SettingsLoadHost& host) {
    switch (entry.after) {
        case AfterRead::Nothing:
            break;
        case AfterRead::FlashCaptureLoaded:
            host.FlashCaptureLoaded(settings);
            break;
        case AfterRead::FlashTimingAndRefresh:
            host.SendFlashTiming(settings);
            host.RefreshControls(settings);
            break;
    }
}

}  // namespace pd
