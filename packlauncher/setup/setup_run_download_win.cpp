// DownloadAndRunSetup: the internet variant of the setup run: fetch the setup
// file (unless it lies beside the stub), check its token, run it, delete it.
#include <windows.h>

#include <string>

#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/inet_http_win.h"
#include "packlauncher/http/zy_prog_bar_win.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/package/own_package_win.h"
#include "packlauncher/setup/pinned_package_win.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_run_win.h"
#include "packlauncher/setup/setup_run_window_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/support/held_files_win.h"
#include "packlauncher/support/progress_modes.h"
#include "packlauncher/process/wait_win.h"

namespace pd {

namespace {

constexpr int32_t kFinishedRange = 10;
constexpr char kOtherPackageText[] =
    "The setup file is not the one this setup was made for, so it was not started:";

std::string WithTrailingBackslash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '\\') return folder;
    return folder + "\\";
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
            TProgBar& bar = StubProgBar(&StubProgressCallback, &run.window);
            error = HTTP_DownloadFile_Incremental(hidden ? nullptr : run.window.main, address, package,
                                                  "", "", &bar, nullptr);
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
    if (error.empty()) RunSetupEngine(run, tempFolder, package, "", !hidden, run.commandTail, &info);
    ReleaseHeldFile(package);
    if (downloaded) DeleteFileA(package.c_str());
    if (!error.empty() && error != kRefusedMarker) {
        run.exitCode = kExitDownloadFailed;
        SetupErrorBox(run, error);
    }
}

}  // namespace pd
