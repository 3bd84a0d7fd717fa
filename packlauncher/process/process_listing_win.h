// The ways of listing processes (see process_method.h), each usable on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packlauncher/process/process_match.h"
#include "packlauncher/process/process_method.h"
#include "packlauncher/process/process_tasklist.h"

namespace pd {

// The 8.3 form of an existing path; empty when the system gives none.
std::string ShortFormOfPath(const std::string& path);

// The wanted full path with its short form, or its file name with the file
// name of its short form.
WantedFile WantedPath(const std::string& path);
WantedFile WantedFileName(const std::string& path);

// Runs the listing tool with "/FO csv", hidden: "tasklist.exe" of the system
// folder when `tool` is empty (never a "tasklist.exe" found beside the program
// or in the current folder).
TasklistAnswer AskTasklist(const std::string& fileName, const std::string& tool = "");

// Process-status interface: every process that can be opened, in the order of
// the id list, named by the full path (or the base name) of its first module.
enum class ModuleName { FullPath, BaseName };
std::vector<ProcessEntry> ListProcessStatus(ModuleName naming);

// Tool-help snapshot: the executable entry of every process as the system
// gives it (a file name on NT, a full path on older systems).
std::vector<ProcessEntry> ListToolHelp();

// Pairs of executable file name and process id of the owners of top-level
// windows, in window order.
std::vector<ProcessEntry> ListWindowOwners();

// The process ids the two lookups find with one method each; 0 when none.
uint32_t ProcessIdOfFileBy(ProcessLookup method, const std::string& path);
uint32_t RunningProcessIdBy(RunningCheck method, const std::string& path);

}  // namespace pd
