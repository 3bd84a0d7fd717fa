#include "packlauncher/stub/stub_agent_win.h"

#include <windows.h>

#include <string>

#include "packlauncher/support/command_line_win.h"
#include "packlauncher/process/start_hidden_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/trace/agent_log_win.h"
#include "packlauncher/process/process_win.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/process/wait_win.h"
#include "packlauncher/trace/zy_debug.h"

namespace pd {

namespace {

constexpr uint32_t kCopyStartPollMs = 200;
constexpr uint32_t kCopyStartLimitMs = 3000;

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void WaitUntilRunning(const std::string& path) {
    for (uint32_t waited = 0; waited < kCopyStartLimitMs && !IsFileRunning(path);
         waited += kCopyStartPollMs) {
        Wait(kCopyStartPollMs);
    }
}

}  // namespace

bool X_ExeIsRunning() {
    const std::string className = X_ExeClassName(Stub().facts.agentName);
    return FindWindowA(className.c_str(), nullptr) != nullptr;
}

bool CreateAndRun_X_Exe(bool xExeWasRunning) {
    StubContext& stub = Stub();
    AgentLog("CreateAndRun_X_Exe() --- Start");
    const std::string restart = GetParamStr("/_ZZ=", "");
    TraceLine(" CreateAndRun_X_Exe-1 " + restart);
    const std::string exeName = FileNameOf(stub.facts.exePath);
    if (stub.state.thisIsAutoUpdateProg && (!xExeWasRunning || restart == "99") &&
        SUB::SameText(SUB::Trim(exeName), SUB::Trim(stub.facts.agentName))) {
        TraceLine(" CreateAndRun_X_Exe-2");
        const int64_t waitSeconds = GetParamInt("/WAIT=", 0);
        AgentLog("Wait " + std::to_string(waitSeconds) + " SEC");
        if (waitSeconds > 0) Wait(static_cast<uint32_t>(waitSeconds * 1000));

        const std::string copy = X_ExePath(stub.facts.exePath);
        CopyFileA(stub.facts.exePath.c_str(), copy.c_str(), FALSE);
        AgentLog("Create X_ File ");
        const std::string options =
            X_ExeOptions(GetParamStr("/TRANSIENT=", ""), GetParamStr("/DELAY=", ""));
        AgentLog("WinExec: " + copy + options);
        StartHidden(copy, SUB::Trim(options));
        if (!stub.run.commandTail.empty()) WaitUntilRunning(copy);
    }
    AgentLog("CreateAndRun_X_Exe() --- End");
    return xExeWasRunning;
}

void HandleParamOK(bool xExeWasRunning) {
    StubContext& stub = Stub();
    AgentLog("HandleParamOK() --- Start");
    const std::string copy = X_ExePath(stub.facts.exePath);
    const bool copyExists = FileExists(copy);

    const int64_t stop = GetParamInt("/STOP=", -1);
    if (stop >= 0 && copyExists) {
        AgentLog("PostProcessMessage(wm_ShutDown) to: " + copy);
        PostProcessMessage(copy, kWmShutDown, static_cast<WPARAM>(stop), 0);
    }

    const std::string listener = GetParamStr("/WM_MSG=", "");
    if (!listener.empty() && copyExists) {
        const ListenerAddress address = ParseWmMsgValue(listener);
        AgentLog("PostProcessMessage(wm_LocalMsg) to: " + copy + " - :" + listener + ":");
        PostProcessMessage(copy, kWmLocalMsg, static_cast<WPARAM>(address.window),
                           static_cast<LPARAM>(address.message));
    }

    const int64_t test = GetParamInt("/TEST=", -1);
    if (test >= 0 && copyExists) {
        AgentLog("PostProcessMessage(wm_AgentMsg) to: " + copy + " - AU_PerformUpdateCycle (" +
                 std::to_string(test) + ")");
        PostProcessMessage(copy, kWmAgentMsg, 31, static_cast<LPARAM>(test));
        if (!xExeWasRunning && test > 0) PostProcessMessage(copy, kWmShutDown, 2, 0);
    }

    const std::string transient = GetParamStr("/TRANSIENTx=", "");
    if (!transient.empty()) ParseTransientState(transient, stub.state.transientState);
    AgentLog("HandleParamOK() --- End");
}

}  // namespace pd
