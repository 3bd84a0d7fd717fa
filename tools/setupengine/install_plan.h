// What one run of the setup engine does, read from its script
// ("setupengine.ini" beside the engine) and its command line:
//
//   [Setup]
//   ProgramName=Sample Viewer
//   TargetDir=%LOCALAPPDATA%\Sample Viewer   ; %VAR% from the environment
//   OriginalFile=sample.original             ; empty: none written
//   Agent=SampleUpdate.exe                   ; empty: none placed
//   Version=100
//   ProbeSecondsInterval=86400
//   ReAskSecondsInterval=86400
//   StartUpLink=
//   CheckforNewUpdateLink=
//   [Files]
//   Count=2
//   1=viewer.exe
//   2=docs\readme.txt
//   [AutoUpdate]                             ; copied into the .original
//   s2=...
//
// (The comments above explain the keys; a script holds no comment after a
// value.)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/setupengine/engine_command_line.h"
#include "tools/setupengine/engine_paths.h"
#include "tools/setupengine/ini_document.h"

namespace pd::engine {

struct InstallPlan {
    std::string programName;
    // Fully qualified, without trailing "\".
    std::string targetDir;
    // Updating an installation: files are replaced, an existing .original
    // file is kept.
    bool updateMode = false;
    // Relative names, "\" separated, each checked with IsSafeRelativeName.
    std::vector<std::string> files;
    std::string agent;         // empty: none
    std::string originalFile;  // empty: none

    // Values written into the .original file.
    int64_t version = 0;
    int64_t probeSecondsInterval = 0;
    int64_t reAskSecondsInterval = 0;
    std::string startUpLink;
    std::string checkForNewUpdateLink;
    // The script's [AutoUpdate] lines as written, its comments left out.
    std::vector<IniEntry> autoUpdate;
};

// The target folder: in update mode the folder of /OriginExe (the update
// agent lives in the installation folder); otherwise /TargetDir= when given,
// else the script's TargetDir, with environment macros expanded.
//
// Returns false with a sentence naming what is wrong in `error` when the
// script lists no usable target folder or an unsafe name; `plan.programName`
// is filled in either way (the window caption needs it).
bool BuildInstallPlan(std::string_view scriptText, const EngineOptions& options,
                      const EnvironmentLookup& environment, InstallPlan& plan, std::string& error);

}  // namespace pd::engine
