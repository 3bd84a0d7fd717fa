// Helpers of the update scenarios: a sample program installed with its agent
// from a package built by packbuilder, updates published on the HTTP test
// server, and the processes and boxes that result.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "install_e2e_support_win.h"

namespace pd::e2e {

inline constexpr char kSampleAppExe[] = PD_SAMPLE_APP_EXE;

// A folder holding the sample program "app.exe" with "version.txt".
void MakeSampleApp(const std::string& folder, int32_t version);

// Ids of the processes whose image is exactly `path`.
std::vector<DWORD> ProcessesOf(const std::string& path);
// Ends every process whose image lies in `folder`.
void EndProcessesIn(const std::string& folder);

// Posts WM_CLOSE to every top-level window of process `processId`.
void CloseWindowsOf(DWORD processId);

// Starts `exe` without waiting and without keeping a handle.
bool StartDetached(const std::string& exe, const std::string& arguments = "");

// Copies every file below `from` to the same place below `to`, making the
// folders on the way.
bool CopyTree(const std::string& from, const std::string& to);

// Reads a line-per-entry text file into its non-empty lines.
std::vector<std::string> LinesOf(const std::string& path);

}  // namespace pd::e2e
