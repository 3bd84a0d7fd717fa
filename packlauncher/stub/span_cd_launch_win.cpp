#include "packlauncher/stub/span_cd_launch_win.h"

#include <windows.h>

#include <string>

#include "packlauncher/msgbox/zy_msg_box.h"
#include "packlauncher/setup/setup_exit_codes.h"
#include "packlauncher/setup/setup_run_boxes_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/setup/unpack_host_win.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/process/start_hidden_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr char kCopyFailedText[] = "Setup could not copy itself to the temporary folder:";
constexpr char kNoFolderText[] = "Setup could not make a private temporary folder in:";
constexpr char kStartFailedText[] = "Setup could not start its copy in the temporary folder:";

// The box (unless the run is quiet) and the exit code; nothing of the
// temporary folder stays.
void ReportLaunchFailure(const char* what, const std::string& target, DWORD error) {
    StubContext& stub = Stub();
    stub.run.exitCode = kExitLaunchFailed;
    const std::string reason = ErrorCodeText(error);
    TraceLine(std::string(" SpanCdRelaunch: ") + what + " " + target + " - " + reason);
    DeleteSetupTempDirIfMade();
    stub.run.quiet = stub.run.quiet || HasSwitch("/hide") || stub.run.ownPackage.HiddenByDefault();
    SetMsgBoxFont(OwnLanguageText("FontName", "Tahoma"), OwnLanguageInt("FontSize", 8),
                  OwnLanguageInt("Charset", 0));
    SetupErrorBox(stub.run, std::string(what) + "<P><P>" + target + "<P><P>" + reason);
}

}  // namespace

void SpanCdRelaunch() {
    StubContext& stub = Stub();
    const std::string exe = stub.facts.exePath;
    const std::string folder = GetSetupTempDir();
    if (folder.empty()) {
        ReportLaunchFailure(kNoFolderText, UserTempFolder(), SetupTempDirError());
        return;
    }
    const std::string target = Y_ExePath(folder, exe);
    // A failed copy must not start an older copy left at the same place.
    if (!CopyFileA(exe.c_str(), target.c_str(), FALSE)) {
        ReportLaunchFailure(kCopyFailedText, target, GetLastError());
        return;
    }
    if (!StartHidden(target, SpanCdRelaunchOptions(stub.run.commandTail, exe))) {
        ReportLaunchFailure(kStartFailedText, target, GetLastError());
    }
}

}  // namespace pd
