// The script of the sample setup engine ("setupengine.ini"), which lies beside
// the engine in the extracted folder and tells it what to install where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/setup/engine_contract.h"

namespace pd {

inline constexpr std::string_view kEngineScriptName = engine::kScriptFileName;

struct EngineScript {
    std::string programName;
    std::string targetDir;     // may hold %VAR% environment variables
    std::string originalFile;  // empty: no installation settings file
    std::string agent;         // empty: no update-agent copy to place
    int64_t version = 1;
    int64_t probeSecondsInterval = 86400;
    int64_t reAskSecondsInterval = 86400;
    std::vector<std::string> files;  // relative names, "\" separated, as extracted
};

// The INI text, lines ended by CR LF.
std::string EngineScriptText(const EngineScript& script);

// The installation settings file the stub expects for the update information
// file `infoFile`: its name up to the first ".", then ".original"; empty for
// an empty name.
std::string ScriptOriginalFile(const std::string& infoFile);

}  // namespace pd
