#include "packlauncher/stub/stub_entry_win.h"

#include <string>
#include <vector>

#include "packlauncher/macros/folder_macros.h"
#include "packlauncher/macros/macro_provider_win.h"
#include "packlauncher/package/own_package_win.h"
#include "packlauncher/setup/setup_temp_dir_win.h"
#include "packlauncher/update/signed_update_verifier_win.h"
#include "packlauncher/support/command_line_win.h"
#include "packlauncher/stub/delete_myself_win.h"
#include "packlauncher/stub/span_cd_launch_win.h"
#include "packlauncher/stub/stub_agent_win.h"
#include "packlauncher/stub/stub_context_win.h"
#include "packlauncher/stub/stub_win.h"
#include "packlauncher/stub/version_resource.h"
#include "packlauncher/support/s_lang_id_win.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/support/system_folder_win.h"
#include "packlauncher/trace/agent_log_win.h"
#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/update/update_cycle_win.h"

namespace pd {

namespace {

std::string ProcessIdText() { return std::to_string(GetCurrentProcessId()); }

// "a.b.c.d" of this program's own version resource; "0.0.0.0" without one.
// Read from the resource itself: the version library is never loaded.
std::string OwnFileVersionText() {
    constexpr WORD kVersionInfoId = 1;  // VS_VERSION_INFO
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kVersionInfoId), RT_VERSION);
    HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) return FileVersionText(std::nullopt);
    return FileVersionText(
        FileVersionOfResource(static_cast<const uint8_t*>(data), SizeofResource(nullptr, found)));
}

// A program path of the update information with the installation's folders
// put into its macros, as the update cycle reads it.
std::string ExpandUpdateFolders(const std::string& text, const std::string& targetDir,
                                const std::string& sharedDir, const std::string& auxiliaryDir) {
    SetInstallFolders(targetDir, sharedDir, auxiliaryDir);
    return ExpandMacros(text, "\\", true, true, true, SystemMacroProvider());
}

// The update cycle's seams: folder macros, and the check of signed
// publications with the key embedded in the agent's own package (none: every
// publication is accepted). A publication binds to this product: its token
// and information file name are part of what was signed. Only an absent or empty element means no
// key; an element that is there but holds no valid key (a digit missing, a trailing blank) is kept
// as it is: every publication is then refused with "the update key of this agent is not valid",
// never accepted unsigned.
void RunWorkingAgent() {
    StubContext& stub = Stub();
    const TGFileInfo& own = stub.run.ownPackage;
    static SignedUpdateVerifier verifier{own.UpdateKeyElement(),
                                         PublicationProduct{own.Token(), own.InfoFileName()}};
    AgentLog(verifier.KeyEmbedded() ? "UpdateKey=embedded (signed updates only)"
                                    : "UpdateKey=none");
    static AgentContext context{stub.run, stub.state, stub.facts.agentName, &ExpandUpdateFolders,
                                &verifier};
    static AgentCycle cycle(context);
    // The plain agent hands a restart's state over on the command line.
    const std::string transient = GetParamStr("/TRANSIENTx=", "");
    if (!transient.empty()) ParseTransientState(transient, stub.state.transientState);
    AgentLog("CheckTestMode");
    cycle.GetTestMode(true);
    AgentLog("WinMain");
    WinMain(&cycle);
    AgentLog("DeleteMySelf");
    DeleteMySelf(false);
}

}  // namespace

StubContext& Stub() {
    static StubContext context;
    return context;
}

std::string OwnLanguageText(std::string_view key, std::string_view fallback) {
    return Stub().run.ownPackage.LanguageText(key, fallback, UserLanguageName());
}

int32_t OwnLanguageInt(std::string_view key, int32_t fallback) {
    return Stub().run.ownPackage.LanguageInt(key, fallback, UserLanguageName());
}

void DoRunStubWin() {
    StubContext& stub = Stub();
    AgentLog("DoRunStubWin() --- Start");
    stub.state.stubClassName = StubClassNameFor(stub.facts);

    const bool xExeWasRunning = X_ExeIsRunning();
    const bool plainAgent = ThisIs_Plain_AutoUpdate_Exe(stub.facts);
    AgentLog(std::string("X_ExeIsRunning=") + TrueFalse(xExeWasRunning));
    AgentLog(std::string("ThisIs_Plain_AutoUpdate_Exe=") + TrueFalse(plainAgent));
    AgentLog(std::string("ThisIs_X_AutoUpdate_Exe=") +
             TrueFalse(ThisIs_X_AutoUpdate_Exe(stub.facts)));

    if (FindWindowA(stub.state.stubClassName.c_str(), nullptr) == nullptr) {
        switch (ChooseRole(stub.facts)) {
            case StubRole::PlainAgent:
                CreateAndRun_X_Exe(xExeWasRunning);
                break;
            case StubRole::WorkingAgent:
                RunWorkingAgent();
                break;
            case StubRole::SpanCdFirstLevel:
                SpanCdRelaunch();
                break;
            case StubRole::Setup:
                WinMain(nullptr);
                if (DeletesItselfAfterSetup(stub.facts)) DeleteMySelf(true);
                break;
        }
    }
    if (plainAgent) HandleParamOK(xExeWasRunning);
    AgentLog("DoRunStubWin() --- End");
}

int32_t RunStub(HINSTANCE instance) {
    StubContext& stub = Stub();
    stub.run.window.instance = instance;
    stub.commandLine = GetCommandLineA();
    stub.run.commandTail = GetCommandTail();
    TraceLine(ProcessIdText() + " ==== STUB START ====> " + stub.commandLine + "<");

    stub.facts.exePath = OwnExePath();
    stub.run.exePath = stub.facts.exePath;
    LoadPackageFile(stub.facts.exePath, stub.run.ownPackage);
    stub.facts.agentName = stub.run.ownPackage.AgentName();
    stub.facts.thisIsAutoUpdateProg = stub.run.ownPackage.ThisIsAutoUpdateProg();
    stub.facts.spanCdFlag = stub.run.ownPackage.SpanCdFlag();
    stub.facts.spanCdLevel = GetParamInt("/SpanCdLvl=", 1);
    stub.facts.spanCdCopy = IsSpanCdCopyPath(stub.facts.exePath, UserTempFolder());
    stub.state.thisIsAutoUpdateProg = stub.facts.thisIsAutoUpdateProg;
    stub.run.updateAgent = stub.facts.thisIsAutoUpdateProg;
    stub.state.agentLogOn = stub.facts.thisIsAutoUpdateProg && stub.run.ownPackage.AgentLogFlag();

    if (ThisIs_X_AutoUpdate_Exe(stub.facts)) SetAgentLogPrefix(kAgentLogWorkingCopyPrefix);
    SetAgentLogOn(stub.state.agentLogOn);
    AgentLog("");
    AgentLog("");
    AgentLog("=== START === " + stub.facts.exePath);
    AgentLog("CommandLine=" + stub.commandLine);
    AgentLog("Agent Version=" + OwnFileVersionText());
    TraceLine(ProcessIdText() +
              " ==== ThisIs_AutoUpdateProg=" + TrueFalse(stub.facts.thisIsAutoUpdateProg));

    DoRunStubWin();

    stub.run.ownPackage.Clear();
    TraceLine(ProcessIdText() + " ==== STUB END ====> " + stub.commandLine + "<");
    TraceLine("");
    AgentLog("=== EXIT === " + stub.facts.exePath);
    AgentLog("");
    return stub.run.exitCode;
}

}  // namespace pd
