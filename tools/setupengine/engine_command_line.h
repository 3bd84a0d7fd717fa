// The setup engine's command line, as the setup stub builds it:
//
//   C:\Temp\SETUP_1\setupengine.exe <free parameters> /TH_ID=_1234
//       /OriginExe="C:\Downloads\setup.exe" [/AutoUpdateProg]
//
// The engine's own path comes first, unquoted. Switches start with "/" at the
// start of the tail or after white space, and their names compare ignoring
// case; the first occurrence of a switch counts. A value follows "=": a quoted
// value runs to its closing quote (it may hold spaces and "/"), an unquoted one
// to the next switch (white space followed by "/"), trimmed. Text that is not a
// switch (free parameters, quoted or not) is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pd::engine {

// A switch value, or no value when the switch is absent or has no "=".
std::optional<std::string> FindSwitchValue(std::string_view tail, std::string_view name);
// True when the switch is present, with or without a value.
bool HasEngineSwitch(std::string_view tail, std::string_view name);

struct EngineOptions {
    std::string threadId;                         // /TH_ID= ("_1234"); empty when absent
    std::optional<std::string> originExe;         // /OriginExe=: the stub (or agent) path
    std::optional<std::string> originalInfoFile;  // /OriginalInfoFile=: present in update mode
    std::optional<std::string> targetDir;         // /TargetDir=: overrides the script
    bool hide = false;                            // /hide: no window, no message box
    bool autoUpdateProg = false;                  // /AutoUpdateProg: started by an update agent
    bool failOnPurpose = false;                   // /EngineFail (tests)
    int64_t delayMs = 0;                          // /EngineDelay=MS (tests, screenshots)

    bool UpdateMode() const { return originalInfoFile.has_value(); }
};

// The longest /EngineDelay= honoured: ten minutes.
inline constexpr int64_t kMaxDelayMs = 600000;

// Reads the options from the full command line; `exePath` is the engine's own
// path (its file name marks where the parameters begin).
EngineOptions ParseEngineCommandLine(std::string_view commandLine, std::string_view exePath);

}  // namespace pd::engine
