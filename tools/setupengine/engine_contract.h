// The names the setup stub and the setup engine agree on. The stub creates the
// token atom before it starts the engine and reads its absence as success; it
// waits for the engine's window class to disappear before it cleans up. Both
// names end with the value of the engine's /TH_ID= switch ("_" and the stub's
// thread id).
#pragma once

#include <string>
#include <string_view>

namespace pd::engine {

inline constexpr std::string_view kTokenAtomPrefix = "FsqpVmnxeaEvgyZmwzdNoZiczvqxi";
inline constexpr std::string_view kWindowClassPrefix = ".SDialog_Class_Name.";
// The script lies beside the engine.
inline constexpr std::string_view kScriptFileName = "setupengine.ini";
// Environment variable naming the file the engine appends its one-line log to.
inline constexpr std::string_view kLogVariable = "SETUPENGINE_LOG";

// Exit codes.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 2;
inline constexpr int kExitFailOnPurpose = 3;

inline std::string TokenAtomName(std::string_view threadId) {
    return std::string(kTokenAtomPrefix) + std::string(threadId);
}

inline std::string WindowClassName(std::string_view threadId) {
    return std::string(kWindowClassPrefix) + std::string(threadId);
}

}  // namespace pd::engine
