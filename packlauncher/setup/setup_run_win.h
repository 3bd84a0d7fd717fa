// The setup run (module UnPack, setup half): the one-shot timer step of the
// setup role, the engine run that the update cycle shares, and the internet
// variant that fetches the setup file first.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "packlauncher/setup/held_unpack_files_win.h"
#include "packlauncher/setup/kept_base_win.h"
#include "packlauncher/setup/setup_context_win.h"
#include "packlauncher/setup/setup_run.h"

namespace pd {

// WM_TIMER of the setup role: kills timer 1, runs the package (appended, first
// span-CD volume or downloaded), deletes the setup temporary folder and posts
// WM_QUIT.
void PerformSetup(SetupContext& run, HWND window);

// Unpacks `package` into `tempFolder` (or another drive's folder when space is
// short), starts the engine it marks and waits for it; true when the engine
// confirmed the installation. The engine's exit code becomes the process's.
// `description` is the package's, when the caller has loaded it already (else
// it is loaded here); `shortcuts` are removed after a confirmed installation
// (none given: as the update information file beside the stub says).
// `pendingBase`, when given: after a confirmed installation the unpacked
// files, still held, are left as the installed agent's pending base.
bool RunSetupEngine(SetupContext& run, const std::string& tempFolder, const std::string& package,
                    const std::string& agentName, bool foreground, const std::string& extraParams,
                    const TGFileInfo* description = nullptr,
                    std::optional<ShortcutRemoval> shortcuts = std::nullopt,
                    const PendingBaseSource* pendingBase = nullptr);

// Runs the engine of a file set already written into `folder` and held by
// `held` (rebuilt from a delta) exactly as RunSetupEngine runs it after its
// unpacking: `startEntry` and `description` are the package's.
bool RunSetupEngineOfFiles(SetupContext& run, const std::string& folder,
                           const std::string& startEntry, const TGFileInfo& description,
                           bool foreground, const std::string& extraParams,
                           const ShortcutRemoval& shortcuts, HeldUnpackFiles& held);

// The internet package: uses `source`\`fileName` when that file exists, else
// downloads `source`/`fileName` into the user's temporary folder; checks its
// token and runs it.
void DownloadAndRunSetup(SetupContext& run, const std::string& tempFolder,
                         const std::string& source, const std::string& fileName);

// No private temporary folder could be made: exit code 92 and, unless the run
// is quiet, a box that says so and why.
void ReportNoPrivateFolder(SetupContext& run);

// The setup role's window could not be made (its class name is the setup's
// path, which Windows limits): exit code 96 and, unless the run is quiet, a
// box that says so. An update agent ends with the code only.
void ReportNoSetupWindow(SetupContext& run);

// Clears the close request before a download (both the window's and the
// download's flag).
void ClearAbortRequest(SetupContext& run);

}  // namespace pd
