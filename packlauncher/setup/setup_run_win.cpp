#include "packlauncher/setup/setup_run_win.h"

#include <string>
#include <vector>

#include "packlauncher/http/inet_http.h"
#include "packlauncher/package/own_package_win.h"
#include "packlauncher/process/wait_win.h"
#include "packlauncher/settings/setup_settings_win.h"
#include "packlauncher/settings/utils_win.h"
#include "packlauncher/setup/held_unpack_files_win.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_run_engine_win.h"
#include "packlauncher/setup/setup_run_temp_win.h"
#include "packlauncher/setup/setup_run_unpack_win.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/setup/unpack_host_win.h"
#include "packlauncher/signing/update_info_keys.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/support/handle_win.h"
#include "packlauncher/support/held_files_win.h"
#include "packlauncher/support/ini_text.h"
#include "packlauncher/support/path_names.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr UINT_PTR kStubTimer = 1;
constexpr uint32_t kSettleMs = 1000;
constexpr char kNoPrivateFolderText[] =
    "Setup could not make a private temporary folder, so it unpacks nothing:";

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The update agent of an internet package, written from the running stub into
// the temp folder and dated like it.
void WriteInternetAgentCopy(const SetupContext& run, const std::string& tempFolder,
                            const std::string& agentName, HeldUnpackFiles& files) {
    const std::string name = SafeAgentFileName(agentName);
    const std::string exe = run.exePath;
    const std::unique_ptr<PackageBytes> bytes = OpenPackageFile(exe);
    if (name.empty() || !bytes) return;
    std::vector<uint8_t> content(static_cast<size_t>(bytes->Size()));
    if (!bytes->ReadAt(0, content.data(), content.size())) return;
    content = InternetAgentCopy(std::move(content));
    const std::string path = files.JoinPath(tempFolder, name);
    files.Remove(path);
    bool existed = false;
    if (!files.BeginFile(path, existed)) return;
    const bool written = files.Append(path, content.data(), content.size()) == content.size();
    if (written) files.SetDosDateTime(path, files.DosDateTime(exe));
    files.FinishFile(path);
    if (!written) files.Remove(path);
}

// The whole of a small file ("" when it is missing, unreadable or larger than
// `cap`: an update information file is a few hundred bytes).
std::string ReadSmallFile(const std::string& path, uint32_t cap = 1u << 20) {
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string content;
    LARGE_INTEGER size = {};
    if (!file.IsOpen() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 ||
        size.QuadPart > cap) {
        return content;
    }
    content.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr)) {
        read = 0;
    }
    content.resize(read);
    return content;
}

// The shortcuts that the update information file beside the stub asks to
// remove, read once from its bytes.
ShortcutRemoval ShortcutRemovalOfInfoFile(const SetupContext& run) {
    const std::string path = OwnUpdateInfoFilePath(run.ownPackage.InfoFileName());
    const IniText info(ReadSmallFile(path));
    return ShortcutRemoval{info.Text(info_keys::kNewSetup, info_keys::kRemoveStartUpShortcut) == "1",
                           info.Text(info_keys::kNewSetup, info_keys::kRemoveCheckShortcut) == "1"};
}

// After a confirmed installation: the shortcuts the update asks to remove,
// named by the ".original" file as it was before. Only shortcut files (".lnk")
// are ever deleted.
void RemoveShortcuts(const ShortcutRemoval& remove, const std::string& startUpLink,
                     const std::string& checkLink) {
    const auto removeShortcut = [](const std::string& link) {
        if (!IsShortcutFileName(link) || !FileExists(link)) return;
        DeleteFileA(link.c_str());
    };
    if (remove.startUp) removeShortcut(startUpLink);
    if (remove.checkForUpdate) removeShortcut(checkLink);
}

bool StartEngine(SetupContext& run, const std::string& folder, const std::string& startEntry,
                 const std::string& extraParams, bool foreground,
                 const std::optional<ShortcutRemoval>& shortcuts, HeldUnpackFiles& held) {
    const StartEntry entry = SplitStartEntry(startEntry);
    EngineLaunch launch;
    launch.enginePath = held.JoinPath(folder, entry.engineName);
    // The engine is started by the path of a file this process holds against
    // writers, in folders held against renames: only the unpacked bytes run.
    // A start file the package did not bring is never started.
    if (!held.Holds(launch.enginePath)) {
        run.exitCode = kExitEngineNotStarted;
        TraceLine("ERROR: the start file \"" + launch.enginePath + "\" is not an unpacked file");
        SetupErrorBox(run, std::string(kNoStartFileText));
        return false;
    }
    launch.extraParams = JoinParameters(extraParams, entry.parameters);
    launch.threadId = GetCurrentThreadId();
    launch.stubPath = run.exePath;
    launch.updateAgent = run.updateAgent;
    const std::string commandLine = EngineCommandLine(launch);

    TOwnOriginalSettings original([&run] { return run.ownPackage.InfoFileName(); });
    const std::string startUpLink = original.StartUpLink();
    const std::string checkLink = original.CheckforNewUpdateLink();

    TraceLine(std::to_string(GetCurrentProcessId()) + " ==== WinExec(Engine.exe) >>" + commandLine +
              "<<");
    const EngineRunResult engine =
        RunEngineAndWait(run, launch.enginePath, commandLine, foreground, launch.threadId);
    run.exitCode = engine.started ? static_cast<int32_t>(engine.exitCode) : kExitEngineNotStarted;
    if (engine.confirmed) {
        RemoveShortcuts(shortcuts ? *shortcuts : ShortcutRemovalOfInfoFile(run), startUpLink,
                        checkLink);
    }
    return engine.confirmed;
}

}  // namespace

void ClearAbortRequest(SetupContext& run) {
    run.abortRequested = false;
    SetAbortRequested(false);
}

bool RunSetupEngine(SetupContext& run, const std::string& tempFolder, const std::string& package,
                    const std::string& agentName, bool foreground, const std::string& extraParams,
                    const TGFileInfo* description, std::optional<ShortcutRemoval> shortcuts,
                    const PendingBaseSource* pendingBase) {
    TGFileInfo loaded;
    if (description == nullptr) {
        LoadPackageFile(package, loaded);
        description = &loaded;
    }
    const TGFileInfo& info = *description;
    if (tempFolder.empty()) {
        // No private folder could be made: nothing is unpacked anywhere else.
        ReportNoPrivateFolder(run);
        return false;
    }
    if (info.ActivityBarFlag()) ShowActivityBar(run.window);
    SetStatusText(run, run.LanguageText("s1", kExtractingDefault));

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
    if (!foreground || CheckTempSpace(run, folder, info)) {
        ShowMainWindow(run, foreground);
        Wait(kSettleMs);
        SetupUnpackOutcome outcome = UnpackSetupPackage(run, package, folder, agentName);
        Wait(kSettleMs);
        // A close during either pause or the unpacking is the user's: the run
        // ends quietly, whatever the unpacker made of the cut-short work.
        if (run.abortRequested) outcome = StoppedByClose(outcome);
        // A run that ends here because of an error says so in its exit code.
        run.exitCode = outcome.exitCode;
        if (outcome.status == SetupUnpackStatus::Damaged) {
            SetupErrorBox(run, run.LanguageText("s7", kBadCrcDefault) + "<P><P>" + outcome.errorText);
        } else if (outcome.status == SetupUnpackStatus::Stopped) {
            // Reported already (a write failure, a cancelled disk prompt) or closed.
        } else if (!outcome.checksumGood || !info.Trailer().HasMagic()) {
            // A package whose trailer cannot be found (cut short, overwritten)
            // would otherwise end silently as if there were nothing to install.
            run.exitCode = kExitBadPackage;
            SetupErrorBox(run, run.LanguageText("s7", kBadCrcDefault));
        } else if (outcome.startEntry.empty()) {
            // A whole package that marks nothing to start installs nothing.
            run.exitCode = kExitEngineNotStarted;
            SetupErrorBox(run, std::string(kNoStartFileText));
        } else {
            confirmed = StartEngine(run, folder, outcome.startEntry, extraParams, foreground,
                                    shortcuts, *outcome.held);
            if (confirmed && pendingBase) LeavePendingBase(run.ownPackage, folder, *pendingBase);
        }
    }
    if (!altFolder.empty()) DeleteFolderTree(altFolder);
    return confirmed;
}

bool RunSetupEngineOfFiles(SetupContext& run, const std::string& folder,
                           const std::string& startEntry, const TGFileInfo& description,
                           bool foreground, const std::string& extraParams,
                           const ShortcutRemoval& shortcuts, HeldUnpackFiles& held) {
    if (description.ActivityBarFlag()) ShowActivityBar(run.window);
    ShowMainWindow(run, foreground);
    if (startEntry.empty()) {
        run.exitCode = kExitEngineNotStarted;
        SetupErrorBox(run, std::string(kNoStartFileText));
        return false;
    }
    return StartEngine(run, folder, startEntry, extraParams, foreground, shortcuts, held);
}

void ReportNoPrivateFolder(SetupContext& run) {
    run.exitCode = kExitWriteFailed;
    const std::string reason = ErrorCodeText(SetupTempDirError());
    TraceLine("The setup's private temporary folder could not be made in \"" + UserTempFolder() +
              "\": " + reason);
    SetupErrorBox(
        run, std::string(kNoPrivateFolderText) + "<P><P>" + UserTempFolder() + "<P><P>" + reason);
}

void ReportNoSetupWindow(SetupContext& run) {
    run.exitCode = kExitLaunchFailed;
    TraceLine("The setup's window could not be made: " + std::to_string(GetLastError()));
    if (run.updateAgent) return;
    run.quiet = run.quiet || HasSwitch("/hide") || run.ownPackage.HiddenByDefault();
    SetupErrorBox(run, std::string(kNoWindowText));
}

void PerformSetup(SetupContext& run, HWND window) {
    KillTimer(window, kStubTimer);
    run.setupRunning = true;
    const TGFileInfo& own = run.ownPackage;
    const std::string agentName = own.AgentFlagForInstall() ? own.AgentName() : std::string();
    const bool hidden = HasSwitch("/hide") || own.HiddenByDefault();
    run.quiet = hidden;
    const std::string tempFolder = GetSetupTempDir();
    // Held until the engine has exited: the internet package's agent copy.
    HeldUnpackFiles agentCopy(tempFolder);

    if (tempFolder.empty()) {
        ReportNoPrivateFolder(run);
    } else if (own.InternetFlag()) {
        if (!agentName.empty()) WriteInternetAgentCopy(run, tempFolder, agentName, agentCopy);
        std::string source = own.DownloadBase();
        const std::string ownFolder = FolderOf(run.exePath);
        if (!own.AlwaysDownload() && FileExists(ownFolder + "\\" + own.SetupFileName())) {
            source = ownFolder;
        }
        DownloadAndRunSetup(run, tempFolder, source, own.SetupFileName());
    } else {
        std::string package = GetParamStr("/SpanDiskFName1=", "");
        const bool oneFile = package.empty() && !own.SpanCdFlag() && !own.MoreVolumesFlag();
        if (package.empty()) package = run.exePath;
        // The installed agent's first base: the unpacked files of a package held
        // from before its unpacking, so the hash is of the bytes unpacked.
        PendingBaseSource source{package, "", ""};
        const bool leaveBase = !agentName.empty() && oneFile && HoldFile(package);
        if (!agentName.empty() && !leaveBase) TraceLine("Pending base: none (span or unheld)");
        RunSetupEngine(run, tempFolder, package, agentName, !hidden, run.commandTail, nullptr,
                       std::nullopt, leaveBase ? &source : nullptr);
        if (leaveBase) ReleaseHeldFile(package);
    }

    agentCopy.ReleaseAll();
    DeleteSetupTempDirIfMade();
    run.setupRunning = false;
    PostQuitMessage(0);
}

}  // namespace pd
