#include "packlauncher/setup/setup_run_win.h"

#include <string>
#include <vector>

#include "packlauncher/agent/inet_http.h"
#include "packlauncher/package/own_package_win.h"
#include "packlauncher/process/wait_win.h"
#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/settings/utils_win.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_run_engine_win.h"
#include "packlauncher/setup/setup_run_temp_win.h"
#include "packlauncher/setup/setup_run_unpack_win.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/setup/unpack_host_win.h"
#include "packlauncher/stub/command_line_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr UINT_PTR kStubTimer = 1;
constexpr uint32_t kSettleMs = 1000;

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The update agent of an internet package, written from the running stub into
// the temp folder and dated like it.
void WriteInternetAgentCopy(const std::string& tempFolder, const std::string& agentName) {
    const std::string name = SafeAgentFileName(agentName);
    const std::string exe = Stub().facts.exePath;
    const std::unique_ptr<PackageBytes> bytes = OpenPackageFile(exe);
    if (name.empty() || !bytes) return;
    std::vector<uint8_t> content(static_cast<size_t>(bytes->Size()));
    if (!bytes->ReadAt(0, content.data(), content.size())) return;
    content = InternetAgentCopy(std::move(content));
    Win32UnpackFiles files;
    const std::string path = files.JoinPath(tempFolder, name);
    files.Remove(path);
    if (files.Append(path, content.data(), content.size()) != content.size()) return;
    files.SetDosDateTime(path, files.DosDateTime(exe));
}

// After a confirmed installation: the shortcuts that the update information
// file asks to remove, named by the ".original" file as it was before. Only
// shortcut files (".lnk") are ever deleted.
void RemoveShortcuts(const std::string& startUpLink, const std::string& checkLink) {
    const std::string info = OwnUpdateInfoFilePath(Stub().ownPackage.InfoFileName());
    const auto flagSet = [&info](const char* key) {
        return ReadIniString(info, "NewSetup", key, "0") == "1";
    };
    const auto removeShortcut = [](const std::string& link) {
        if (!IsShortcutFileName(link) || !FileExists(link)) return;
        DeleteFileA(link.c_str());
    };
    if (flagSet("RemoveStartUpShortcut")) removeShortcut(startUpLink);
    if (flagSet("RemoveCheckForNewUpdateShortcut")) removeShortcut(checkLink);
}

bool StartEngine(const std::string& folder, const std::string& startEntry,
                 const std::string& extraParams, bool foreground) {
    StubContext& stub = Stub();
    const StartEntry entry = SplitStartEntry(startEntry);
    EngineLaunch launch;
    launch.enginePath = folder + "\\" + entry.engineName;
    launch.extraParams = JoinParameters(extraParams, entry.parameters);
    launch.threadId = GetCurrentThreadId();
    launch.stubPath = stub.facts.exePath;
    launch.updateAgent = stub.state.thisIsAutoUpdateProg;
    const std::string commandLine = EngineCommandLine(launch);

    TOwnOriginalSettings original([] { return Stub().ownPackage.InfoFileName(); });
    const std::string startUpLink = original.StartUpLink();
    const std::string checkLink = original.CheckforNewUpdateLink();

    TraceLine(std::to_string(GetCurrentProcessId()) + " ==== WinExec(Engine.exe) >>" + commandLine +
              "<<");
    const EngineRunResult run =
        RunEngineAndWait(launch.enginePath, commandLine, foreground, launch.threadId);
    stub.exitCode = run.started ? static_cast<int32_t>(run.exitCode) : kExitEngineNotStarted;
    if (run.confirmed) RemoveShortcuts(startUpLink, checkLink);
    return run.confirmed;
}

}  // namespace

void ClearAbortRequest() {
    Stub().state.abortRequested = false;
    SetAbortRequested(false);
}

bool RunSetupEngine(const std::string& tempFolder, const std::string& package,
                    const std::string& agentName, bool foreground, const std::string& extraParams) {
    StubContext& stub = Stub();
    TGFileInfo info;
    LoadPackageFile(package, info);
    if (info.ActivityBarFlag()) ShowActivityBar();
    SetStatusText(OwnLanguageText("s1", kExtractingDefault));

    std::string folder = tempFolder;
    std::string altFolder;
    const bool roomy =
        FileExists(tempFolder) && FreeBytesOf(tempFolder) > SpaceNeededFor(info, tempFolder);
    if (!roomy && PickTempDrive()) {
        altFolder = GetAltTempDir();
        if (!altFolder.empty()) folder = altFolder;
    }
    TraceLine(std::string("========= ForegroundOp=") + TrueFalse(foreground) + " ==========");

    bool confirmed = false;
    if (!foreground || CheckTempSpace(folder, info)) {
        ShowMainWindow(foreground);
        Wait(kSettleMs);
        SetupUnpackOutcome outcome = UnpackSetupPackage(package, folder, agentName);
        Wait(kSettleMs);
        // A close during either pause or the unpacking is the user's: the run
        // ends quietly, whatever the unpacker made of the cut-short work.
        if (stub.state.abortRequested) outcome = StoppedByClose(outcome);
        // A run that ends here because of an error says so in its exit code.
        stub.exitCode = outcome.exitCode;
        if (outcome.status == SetupUnpackStatus::Damaged) {
            SetupErrorBox(OwnLanguageText("s7", kBadCrcDefault) + "<P><P>" + outcome.errorText);
        } else if (outcome.status == SetupUnpackStatus::Stopped) {
            // Reported already (a write failure, a cancelled disk prompt) or closed.
        } else if (!outcome.checksumGood || !info.Trailer().HasMagic()) {
            // A package whose trailer cannot be found (cut short, overwritten)
            // would otherwise end silently as if there were nothing to install.
            stub.exitCode = kExitBadPackage;
            SetupErrorBox(OwnLanguageText("s7", kBadCrcDefault));
        } else if (outcome.startEntry.empty()) {
            // A whole package that marks nothing to start installs nothing.
            stub.exitCode = kExitEngineNotStarted;
            SetupErrorBox(std::string(kNoStartFileText));
        } else {
            confirmed = StartEngine(folder, outcome.startEntry, extraParams, foreground);
        }
    }
    if (!altFolder.empty()) DeleteFolderTree(altFolder);
    return confirmed;
}

void ReportNoSetupWindow() {
    StubContext& stub = Stub();
    stub.exitCode = kExitLaunchFailed;
    TraceLine("The setup's window could not be made: " + std::to_string(GetLastError()));
    if (stub.facts.thisIsAutoUpdateProg) return;
    stub.quiet = stub.quiet || HasSwitch("/hide") || stub.ownPackage.HiddenByDefault();
    SetupErrorBox(std::string(kNoWindowText));
}

void PerformSetup(HWND window) {
    KillTimer(window, kStubTimer);
    StubContext& stub = Stub();
    stub.setupRunning = true;
    const TGFileInfo& own = stub.ownPackage;
    const std::string agentName = own.AgentFlagForInstall() ? own.AgentName() : std::string();
    const bool hidden = HasSwitch("/hide") || own.HiddenByDefault();
    stub.quiet = hidden;
    const std::string tempFolder = GetSetupTempDir();

    if (own.InternetFlag()) {
        if (!agentName.empty()) WriteInternetAgentCopy(tempFolder, agentName);
        std::string source = own.DownloadBase();
        const std::string ownFolder = FolderOf(stub.facts.exePath);
        if (!own.AlwaysDownload() && FileExists(ownFolder + "\\" + own.SetupFileName())) {
            source = ownFolder;
        }
        DownloadAndRunSetup(tempFolder, source, own.SetupFileName());
    } else {
        std::string package = GetParamStr("/SpanDiskFName1=", "");
        if (package.empty()) package = stub.facts.exePath;
        RunSetupEngine(tempFolder, package, agentName, !hidden, stub.commandTail);
    }

    DeleteSetupTempDirIfMade();
    stub.setupRunning = false;
    PostQuitMessage(0);
}

}  // namespace pd
