// The one line the engine appends to the file named by SETUPENGINE_LOG, for
// scripts and end-to-end tests:
//
//   result=0 target="C:\Apps\Viewer" copied="|viewer.exe|docs\readme.txt|"
//       failed="" command="C:\Temp\SETUP_1\setupengine.exe /TH_ID=_12 ..."
//
// (one line; the copied names form a "|" separated list; the command line
// comes last because it is the longest.) Line breaks inside a value are
// written as spaces; quotes inside a value are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pd::engine {

struct EngineRunRecord {
    std::string commandLine;
    std::string targetDir;
    std::vector<std::string> copied;  // relative names, in copy order
    std::string failure;              // empty on success
    int exitCode = 0;
};

// The line with its "\r\n".
std::string EngineLogLine(const EngineRunRecord& record);

}  // namespace pd::engine
