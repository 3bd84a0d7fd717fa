// The sample setup engine: started by the setup stub from the folder the
// package was extracted to, it installs the files its script lists, confirms
// success to the stub by deleting the token atom and ends with exit code 0;
// any failure leaves the atom and ends with exit code 2.
#include <windows.h>

#include <string>
#include <vector>

#include "packlauncher/setup/engine_contract.h"
#include "tools/setupengine/engine_command_line.h"
#include "tools/setupengine/engine_files_win.h"
#include "tools/setupengine/engine_install_win.h"
#include "tools/setupengine/engine_log.h"
#include "tools/setupengine/engine_paths.h"
#include "tools/setupengine/engine_window_win.h"
#include "tools/setupengine/install_plan.h"

namespace {

using namespace pd::engine;

// How the process was asked to show its window; the stub starts the engine
// hidden when it runs in the background.
int StartShowCommand() {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

std::string WindowCaption(const std::string& programName) {
    return programName.empty() ? "Setup" : programName + " Setup";
}

void ConfirmToStub(const std::string& threadId) {
    const ATOM atom = GlobalFindAtomA(TokenAtomName(threadId).c_str());
    if (atom != 0) GlobalDeleteAtom(atom);
}

void WriteRunLog(const EngineRunRecord& record) {
    std::string logPath;
    if (ReadEnvironmentVariable(kLogVariable, logPath) && !logPath.empty()) {
        AppendToFile(logPath, EngineLogLine(record));
    }
}

int RunEngine() {
    EngineRunRecord record;
    record.commandLine = GetCommandLineA();
    const std::string exePath = OwnExecutablePath();
    const EngineOptions options = ParseEngineCommandLine(record.commandLine, exePath);
    const std::string engineFolder = FolderOf(exePath);

    std::string error;
    std::string script;
    InstallPlan plan;
    const EnvironmentLookup environment = [](std::string_view name) -> std::optional<std::string> {
        std::string value;
        if (!ReadEnvironmentVariable(name, value)) return std::nullopt;
        return value;
    };
    const bool planned = ReadSmallFile(JoinPath(engineFolder, kScriptFileName), script, error) &&
                         BuildInstallPlan(script, options, environment, plan, error);
    record.targetDir = plan.targetDir;

    const int showCommand = StartShowCommand();
    const bool quiet = options.hide || showCommand == SW_HIDE;
    EngineWindow window;
    window.Create(WindowClassName(options.threadId), WindowCaption(plan.programName),
                  quiet ? SW_HIDE : showCommand);

    int exitCode = kExitSuccess;
    if (options.failOnPurpose) {
        window.WaitWithMessages(options.delayMs);
        record.failure = "failed on purpose (/EngineFail)";
        exitCode = kExitFailOnPurpose;
    } else {
        const bool installed =
            planned && RunInstallation(plan, engineFolder, window, record.copied, error);
        window.WaitWithMessages(options.delayMs);
        if (installed) {
            ConfirmToStub(options.threadId);
        } else {
            record.failure = error;
            exitCode = kExitFailed;
            if (!quiet) {
                MessageBoxA(window.Handle(), ("Setup failed.\n\n" + error).c_str(),
                            WindowCaption(plan.programName).c_str(), MB_OK | MB_ICONERROR);
            }
        }
    }
    window.Destroy();
    record.exitCode = exitCode;
    WriteRunLog(record);
    return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Nothing may escape into the system: an unexpected exception is a failure.
    try {
        return RunEngine();
    } catch (...) {
        return kExitFailed;
    }
}
