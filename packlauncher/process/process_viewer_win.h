// Fills the process window record from the system's top-level windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "packlauncher/process/process_viewer.h"

namespace pd {

// Full path of the program a process runs; empty when the process cannot be
// opened or read.
std::string ExecutableOfProcess(uint32_t processId);

// Records every top-level window the record's filters keep, in enumeration
// order. Returns false when the windows could not be enumerated.
bool FillProcessData(TProcessData& data);

// End of the owner chain of a window (the window itself when it has no owner).
HWND RootOwnerOf(HWND window);

}  // namespace pd
