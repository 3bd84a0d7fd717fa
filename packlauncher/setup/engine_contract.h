// The names the setup stub and the setup engine (tools/setupengine, or any
// engine a package starts) agree on. The stub creates the token atom before it
// starts the engine and reads its absence as success; it waits for the
// engine's window class to disappear before it cleans up. Both names end with
// the value of the engine's /TH_ID= switch ("_" and the stub's thread id).
//
// The stub's command line for the engine: the package's parameters, then
//   /TH_ID=_<thread id> /OriginExe="<the stub's path>" [/AutoUpdateProg]
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd::engine {

inline constexpr std::string_view kTokenAtomPrefix = "FsqpVmnxeaEvgyZmwzdNoZiczvqxi";
inline constexpr std::string_view kWindowClassPrefix = ".SDialog_Class_Name.";
// The script lies beside the engine.
inline constexpr std::string_view kScriptFileName = "setupengine.ini";
// Environment variable naming the file the engine appends its one-line log to.
inline constexpr std::string_view kLogVariable = "SETUPENGINE_LOG";

// The switches the stub adds (names without "/" and "=").
inline constexpr std::string_view kThreadIdSwitch = "TH_ID";
inline constexpr std::string_view kOriginExeSwitch = "OriginExe";
// The engine was started by an update agent.
inline constexpr std::string_view kAutoUpdateSwitch = "AutoUpdateProg";

// Exit codes.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 2;
inline constexpr int kExitFailOnPurpose = 3;

// The value of /TH_ID= for a thread of the stub.
inline std::string ThreadIdValue(uint32_t threadId) { return "_" + std::to_string(threadId); }

inline std::string TokenAtomName(std::string_view threadId) {
    return std::string(kTokenAtomPrefix) + std::string(threadId);
}

inline std::string WindowClassName(std::string_view threadId) {
    return std::string(kWindowClassPrefix) + std::string(threadId);
}

}  // namespace pd::engine
