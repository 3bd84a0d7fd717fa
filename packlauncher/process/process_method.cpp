/*
 * Maps a Windows version to both methods: tool help outside the NT family, the listing tool and
 * window records from 6.2 on, process-status paths below that.
 */
#include "packlauncher/process/process_method.h"

namespace pd {

ProcessMethods ChooseProcessMethods(const WindowsVersion& version) {
    if (!version.ntFamily) return {ProcessLookup::ToolHelp, RunningCheck::ToolHelp};
    const bool windows8OrLater = version.major > 6 || (version.major == 6 && version.minor >= 2);
    if (windows8OrLater) return {ProcessLookup::Tasklist, RunningCheck::WindowRecords};
    // Only 5.1 uses base names for the running check; for example 6.1 gets window records.
    const bool windowsXp = version.major == 5 && version.minor == 1;
    return {ProcessLookup::ProcessStatusPaths,
            windowsXp ? RunningCheck::ProcessStatusBaseNames : RunningCheck::WindowRecords};
}

}  // namespace pd
