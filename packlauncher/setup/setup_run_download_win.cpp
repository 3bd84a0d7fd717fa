// DownloadAndRunSetup: the internet variant of the setup run: fetch the setup
// file (unless it lies beside the stub), check its token, run it, delete it.
#include <windows.h>

#include <string>

#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/download_limits.h"
#include "packlauncher/http/inet_http.h"
#include "packlauncher/http/inet_http_win.h"
#include "packlauncher/http/zy_prog_bar_win.h"
#include "packlauncher/package/own_package_win.h"
#include "packlauncher/process/wait_win.h"
#include "packlauncher/setup/pinned_package_win.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_run_win.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/support/held_files_win.h"
#include "packlauncher/support/progress_modes.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr int32_t kFinishedRange = 10;
constexpr char kOtherPackageText[] =
    "The setup file is not the one this setup was made for, so it was not started:";

std::string WithTrailingBackslash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '\\') return folder;
    return folder + "\\";
}

bool EndsWithExe(const std::string& path) {
    return path.size() > 4 && SUB::Lower(path.substr(path.size() - 4)) == ".exe";
}

// A dropped connection is tried again this often, after this pause, each
// time going on from the bytes already received.
constexpr int32_t kDownloadRetries = 3;
constexpr uint32_t kRetryPauseMs = 2000;
// The downloaded package may differ from the size the stub was built with by
// less than this (as in the agent's size check): the token check, not the
// size, names a package that was swapped.
constexpr uint64_t kSizeSlack = 100;
// A package of unknown size is cut off here.
constexpr uint64_t kUnknownPackageMaxBytes = 4ull << 30;

// A failure that another attempt may mend: the transfer broke off or the
// server could not be reached; not a refusal, a missing file or an abort.
bool WorthRetrying(const SetupContext& run, const std::string& error) {
    if (run.abortRequested || GetAbortRequested()) return false;
    if (error.rfind(kUnableToOpenConnection, 0) == 0) return true;
    return error.find(kErrorDownloadingSuffix) != std::string::npos &&
           error.find("refused") == std::string::npos &&
           error.find("announces") == std::string::npos;
}

// The package's download, bounded by the size the stub was built with (within
// kSizeSlack, and a deadline from it), and tried again after a dropped
// connection from where it stopped (Range), up to kDownloadRetries times. The
// partial file and its record never outlive the run.
std::string DownloadWithRetries(SetupContext& run, bool hidden, const std::string& address,
                                const std::string& package) {
    DownloadOptions options;
    const int64_t announced = run.ownPackage.SetupFileSize();
    if (announced > 0) {
        options.limits = LimitsForSize(static_cast<uint64_t>(announced), kSizeSlack);
    } else {
        options.limits.maxBytes = kUnknownPackageMaxBytes;
        options.limits.deadlineMs = DownloadDeadlineMs(kUnknownPackageMaxBytes);
    }
    options.resumeFile = package + ".part";
    const std::string record = ResumeStateFileOf(options.resumeFile);
    DeleteFileA(options.resumeFile.c_str());
    DeleteFileA(record.c_str());

    TProgBar& bar = StubProgBar(&StubProgressCallback, &run.window);
    std::string error;
    for (int32_t attempt = 0;; ++attempt) {
        error = HTTP_DownloadFile_Incremental(hidden ? nullptr : run.window.main, address, package,
                                              "", "", &bar, nullptr, options);
        if (error.empty() || attempt == kDownloadRetries || !WorthRetrying(run, error)) break;
        Wait(kRetryPauseMs);
    }
    DeleteFileA(options.resumeFile.c_str());
    DeleteFileA(record.c_str());
    return error;
}

}  // namespace

void DownloadAndRunSetup(SetupContext& run, const std::string& tempFolder,
                         const std::string& source, const std::string& fileName) {
    const std::string localPath = WithTrailingBackslash(source) + fileName;
    const bool hidden = HasSwitch("/hide") || run.ownPackage.HiddenByDefault();
    const std::string address = DownloadAddress(source, fileName);
    std::string error;
    bool downloaded = false;
    std::string package;

    if (GetFileAttributesA(localPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        package = localPath;
    } else {
        SetStatusText(run, run.LanguageText("s10", kDownloadingDefault));
        if (run.ownPackage.ConfirmFlag() && !hidden) {
            const std::string question = DownloadQuestion(
                [&run](std::string_view key, std::string_view fallback) {
                    return run.LanguageText(key, fallback);
                },
                run.ownPackage.SetupFileSize());
            if (!SetupAskYesNo(run, question)) error = kRefusedMarker;
        }
        std::string reason;
        if (!CheckInternetConnection(&reason)) {
            error = run.LanguageText("s12", kNoConnectionDefault);
            if (!reason.empty()) error += "<P><P>" + reason;
        }
        ClearAbortRequest(run);
        package = UserTempFolder() + "\\" + fileName;
        if (error.empty()) {
            error = DownloadWithRetries(run, hidden, address, package);
            downloaded = error.empty();
            // A download the user stopped ends the run without a box.
            if (!error.empty() && run.abortRequested) error = kRefusedMarker;
        }
        Wait(300);
        StubProgress(run.window, kProgressReset, kFinishedRange);
        Wait(700);
    }

    TGFileInfo info;
    // Only the very bytes the stub was built for run: checked on the held file
    // before anything (its trailer, its token) is read from it. A refused file
    // is only looked at for the message (a server's error page says so).
    if (error.empty() && !HoldPinnedPackage(package, run.ownPackage.SetupFileSha256())) {
        error = DescribeHttpErrorPage(package, "", address, false,
                                      std::string(kOtherPackageText) + "<P><P>" + package);
    }
    if (error.empty()) {
        LoadPackageFile(package, info);
        if (info.Token() != run.ownPackage.Token()) {
            error = DescribeHttpErrorPage(package, "", address, false, kBadTokenText);
        }
    }
    if (error.empty()) {
        // The web setup's agent: the downloaded package (held, its SHA-256
        // pinned or hashed through the holding handle) as its pending base.
        const TGFileInfo& own = run.ownPackage;
        const PendingBaseSource source{
            package, own.SetupFileSha256(),
            EndsWithExe(package) ? SafeAgentFileName(info.AgentName()) : std::string()};
        const bool leaveBase = own.AgentFlagForInstall() && !own.AgentName().empty() &&
                               !info.SpanCdFlag() && !info.MoreVolumesFlag();
        RunSetupEngine(run, tempFolder, package, "", !hidden, run.commandTail, &info, std::nullopt,
                       leaveBase ? &source : nullptr);
    }
    ReleaseHeldFile(package);
    if (downloaded) DeleteFileA(package.c_str());
    if (!error.empty() && error != kRefusedMarker) {
        run.exitCode = kExitDownloadFailed;
        SetupErrorBox(run, error);
    }
}

}  // namespace pd
