// The two actions of the update cycle (news window, update) and the agent's
// restart after a confirmed update.
#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/inet_http.h"
#include "packlauncher/msgbox/inform_file_text.h"
#include "packlauncher/support/sub.h"
#include "packlauncher/update/update_agent.h"

namespace pd {

namespace {

constexpr uint32_t kAfterDownloadQuestionMs = 500;
constexpr uint32_t kAfterInstallQuestionMs = 100;
constexpr uint32_t kRestartSettleMs = 1000;


}  // namespace

bool UpdateAgent::PerformAutoInform() {
    host_.AgentLog("PerformAutoInform() - START ");
    host_.Trace(" ==== PerformAutoInform-1 ====");
    const std::string base = info_.DownloadUrlUpdate();
    const std::string informName = info_.NameOfInformFile();
    bool shown = false;
    if (!base.empty() && !informName.empty()) {
        state_.agentActivity = kActivityDownload;
        host_.Notify(kNotifyDownload, 1);
        std::string error;
        const bool ok = DownloadFileAU(base, informName, DownloadKind::Inform, &error);
        host_.Notify(kNotifyDownload, 2);
        if (ok) {
            const std::string local = host_.AgentFolder() + "\\" + LastPathElement(informName);
            std::string text;
            host_.ReadWholeFile(local, text);
            host_.ReleaseFile(local);
            const InformFileContent content = ReadInformFile(text);
            shown = host_.ShowInform(Text("s34", "New Version"), Text("s35", "Download"),
                                     static_cast<int32_t>(info_.AutoInformW()),
                                     static_cast<int32_t>(info_.AutoInformH()), InformAddress(),
                                     content.message);
            if (shown) original_.SetVersionOriginal(info_.VersionNew());
        }
        host_.Trace(" ==== PerformAutoInform-4 ====");
    }
    host_.AgentLog(std::string("PerformAutoInform() - END ") + TrueFalse(shown));
    return shown;
}

// The address the news window opens: only a web address goes to the shell,
// which would as well start a program, open a share or call any registered
// protocol handler for another one.
std::string UpdateAgent::InformAddress() {
    std::string address = SUB::Trim(info_.DownloadUrlInform());
    if (!address.empty() && !IsWebAddress(address)) {
        host_.AgentLog("Inform address skipped (not http: or https:): " + address);
        address.clear();
    }
    return address;
}

// Ends the running program by the configured method; `shutDownByUs` tells
// whether it ran before and runs no longer.
void UpdateAgent::ShutDownProgram(const std::string& program, bool* shutDownByUs) {
    const std::string methodText = info_.ShutDownMethod();
    const ShutDownMethod method = ParseShutDownMethod(methodText);
    const bool wasRunning = !program.empty() && host_.IsFileRunning(program);
    host_.AgentLog("Shut Down Process() - START  (" + program + ")  Method: " + methodText);
    if (!program.empty()) {
        switch (method) {
            case ShutDownMethod::MessageBox: {
                const std::string text = WithProgramName(Text("s15"), LastPathElement(program));
                host_.Trace("s1=" + text + "<");
                while (host_.IsFileRunning(program)) host_.WarningBox(text);
                break;
            }
            case ShutDownMethod::CloseMessage:
                host_.CloseProcessWindow(program);
                break;
            case ShutDownMethod::QuitMessage:
                host_.QuitProcessWindow(program);
                break;
            case ShutDownMethod::Terminate:
                host_.TerminateFileProcess(program);
                break;
            case ShutDownMethod::DontShutDown:
            case ShutDownMethod::WaitOnly:
                break;
        }
        if (method != ShutDownMethod::DontShutDown)
            host_.WaitWhileRunning(program, kShutdownWaitMs);
    }
    host_.AgentLog("Shut Down Process() - END");
    *shutDownByUs = wasRunning && !host_.IsFileRunning(program);
}

bool UpdateAgent::PerformAutoUpdate() {
    host_.AgentLog("PerformAutoUpdate() - START");
    const std::string base = info_.DownloadUrlUpdate();
    const std::string updateName = info_.NameOfUpdateFile();
    if (base.empty() || updateName.empty()) {
        host_.AgentLog("PerformAutoUpdate() - END    Result=FALSE");
        return false;
    }
    const std::string programName = info_.ProgramName();
    const bool checkNow = state_.checkNowMode == 1;
    const bool confirmInstall = Flag(UpdateFlag::RequestConfirmationBeforeInstall);

    // The download question.
    DownloadQuestionTexts texts{Text("s11"), Text("s12"), Text("s13"), Text("s18"), Text("s19")};
    const bool downloadForced = Flag(UpdateFlag::RequestConfirmationBeforeDownloadForce);
    if (Flag(UpdateFlag::RequestConfirmationBeforeDownload) && !checkNow) {
        const std::string question =
            UpdateDownloadQuestion(texts, confirmInstall, downloadForced, programName);
        if (downloadForced) {
            host_.WarningBox(question);
        } else if (!host_.AskYesNo(question)) {
            host_.AgentLog("PerformAutoUpdate() - END    Result=FALSE");
            return false;
        }
        host_.Wait(kAfterDownloadQuestionMs);
    }

    // The package, checked (size, token, signature) before anything of the
    // installation is touched.
    // A delta from the kept base first; the full package whenever it does not
    // serve, in this same probe.
    state_.agentActivity = kActivityDownload;
    host_.Notify(kNotifyDownload, 1);
    std::string error;
    const bool viaDelta = TryDelta();
    const bool ok = viaDelta || DownloadFileAU(base, updateName, DownloadKind::Update, &error);
    host_.Notify(kNotifyDownload, 2);
    const bool installForced = Flag(UpdateFlag::RequestConfirmationBeforeInstallForce);
    const std::string installQuestion =
        WithProgramName(Text(installForced ? "s20" : "s14"), programName);
    const std::string package = host_.AgentFolder() + "\\" + LastPathElement(updateName);
    if (!ok) {
        host_.AgentLog("PerformAutoUpdate() - END    Result=FALSE");
        return false;
    }
    if (confirmInstall) {
        if (installForced) {
            host_.WarningBox(installQuestion);
        } else if (!host_.AskYesNo(installQuestion)) {
            if (viaDelta) host_.DropRebuiltSetup();
            host_.ReleaseFile(package);
            host_.RemoveFile(package);
            host_.AgentLog("PerformAutoUpdate() - END    Result=FALSE");
            return false;
        }
        host_.Wait(kAfterInstallQuestionMs);
    }

    // Shut the program down.
    const std::string program =
        host_.ExpandFolders(info_.RunningProcess(), original_.TargetDir(), original_.SharedDir(),
                            original_.AuxiliaryDir());
    bool shutDownByUs = false;
    ShutDownProgram(program, &shutDownByUs);
    const bool restart = Flag(UpdateFlag::RestartProcess) && shutDownByUs;

    // Install: the engine reads a copy written from the checked bytes, and the
    // package held since before its checks.
    const std::string extra = "/OriginalInfoFile=\"" + InfoFilePath() + "\"";
    state_.agentActivity = kActivityInstall;
    host_.Notify(kNotifyInstall, 1);
    const ShortcutRemoval shortcuts{info_.RemoveStartUpShortcut(),
                                    info_.RemoveCheckForNewUpdateShortcut()};
    // A signed publication names the package: its file set is kept as the
    // base of the next delta, whichever way it came.
    const std::string keepBaseAs = signature_.present ? signature_.packageSha256 : std::string();
    const bool foreground = !Flag(UpdateFlag::BackgroundUpdate);
    const bool result =
        WriteEngineInformation() &&
        (viaDelta ? host_.RunRebuiltSetup(foreground, extra, shortcuts, keepBaseAs)
                  : host_.RunSetupEngine(package, foreground, extra, shortcuts, keepBaseAs));
    host_.Notify(kNotifyInstall, 2);
    host_.ReleaseFile(InfoFilePath());
    if (result) original_.SetVersionOriginal(info_.VersionNew());
    if (viaDelta) {
        host_.DropRebuiltSetup();
    } else {
        host_.ReleaseFile(package);
        host_.RemoveFile(package);
    }

    // Tell the user, and bring back the program the agent closed (also after
    // a failed update).
    const std::string finish = WithProgramName(Text("s16"), programName);
    bool answer = true;
    if (result && (Flag(UpdateFlag::InformFinish) || checkNow)) {
        if (restart) {
            answer = host_.AskYesNo(finish + Text("s17"));
        } else {
            host_.WarningBox(finish);
        }
    }
    host_.Trace(std::string(" Restart=") + TrueFalse(restart) +
                " Answer=" + TrueFalse(answer) + " >" + program + "<");
    if (restart && answer) host_.StartProgram(program);
    host_.AgentLog(std::string("PerformAutoUpdate() - END    Result=") + TrueFalse(result));
    return result;
}

bool UpdateAgent::TryDelta() {
    // Only a signed publication names the package a delta must rebuild.
    if (!signature_.present) return false;
    std::vector<DeltaListing> deltas;
    if (!info_.Deltas(&deltas)) {
        host_.AgentLog("Delta: a line of [Deltas] is malformed; the full package is used");
        return false;
    }
    if (deltas.empty()) return false;
    const std::string kept = host_.KeptBasePackage();
    const DeltaListing* chosen = nullptr;
    for (const DeltaListing& delta : deltas) {
        if (!kept.empty() && delta.baseSha256 == kept) chosen = &delta;
    }
    const int64_t version = info_.VersionNew();
    std::string why;
    if (kept.empty()) {
        why = "no installed package is kept";
    } else if (chosen == nullptr) {
        why = "none is made from the kept package " + kept;
    } else if (original_.DeltaFailedVersion() == version) {
        why = "the delta to version " + std::to_string(version) + " failed before";
    }
    if (!why.empty()) {
        host_.AgentLog("Delta: " + why + "; the full package is used");
        return false;
    }
    std::string local;
    bool interrupted = false;
    std::string reason = DownloadDelta(*chosen, &local, &interrupted);
    if (reason.empty()) {
        reason = host_.RebuildFromDelta(local, kept, chosen->fileSetSha256,
                                        signature_.packageSha256,
                                        static_cast<uint64_t>(info_.SizeOfUpdateFile()));
    }
    if (!local.empty()) {
        host_.ReleaseFile(local);
        host_.RemoveFile(local);
    }
    if (!reason.empty() && interrupted) {
        host_.AgentLog("Delta: " + chosen->file + ": " + reason +
                       " (to go on at the next check); the full package is used");
        return false;
    }
    if (!reason.empty()) {
        host_.AgentLog("Delta: " + chosen->file + ": " + reason + "; the full package is used");
        if (!original_.SetDeltaFailedVersion(version)) {
            host_.AgentLog("ERROR: the failed delta cannot be noted in " + original_.FilePath());
        }
        return false;
    }
    host_.AgentLog("Delta: version " + std::to_string(version) + " rebuilt from " + chosen->file +
                   " (" + std::to_string(chosen->size) + " bytes)");
    return true;
}

std::string UpdateAgent::DownloadDelta(const DeltaListing& delta, std::string* local,
                                       bool* interrupted) {
    const std::string folder = SourceBase(info_.DownloadUrlUpdate());
    std::string source = folder + "\\" + delta.file;
    const std::string target = host_.AgentFolder() + "\\" + delta.file;
    host_.AgentLog("Download START: " + source);
    std::string error;
    if (host_.FileExists(source)) {
        std::string content;
        if (host_.FileSize(source) != static_cast<int64_t>(delta.size) ||
            !host_.ReadWholeFile(source, content) || !host_.WriteFileReplacing(target, content)) {
            error = source + kErrorDownloadingSuffix;
        }
    } else if (!testMode_.On() && host_.IsInternetConnected()) {
        source = folder + "/" + delta.file;
        host_.SetAbortRequested(false);
        host_.RemoveFile(target);
        DownloadOptions options;
        options.limits = LimitsForSize(delta.size, 0);
        options.resumeFile = host_.PartialDeltaFile(delta.sha256);
        error = host_.HttpDownload(source, target, nullptr, state_.checkNowMode == 1, options);
        if (error.empty() && !host_.FileExists(target)) error = source + kErrorDownloadingSuffix;
        if (IsNotFoundStatusError(error)) {
            error = HttpNotFoundText(source);
        } else if (!error.empty() && !options.resumeFile.empty() &&
                   host_.FileExists(options.resumeFile)) {
            // A transfer cut short goes on at the next probe: no failure yet.
            *interrupted = true;
        }
    } else {
        error = source + kFileNotFoundSuffix;
    }
    host_.AgentLog("Download END:   " + source);
    if (error.empty() && !host_.FileExists(target)) error = source + kErrorDownloadingSuffix;
    if (!error.empty()) {
        host_.RemoveFile(target);
        return error;
    }
    if (!host_.HoldFile(target)) {
        host_.RemoveFile(target);
        return target + " cannot be held open for its checks";
    }
    *local = target;
    std::string reason;
    if (host_.FileSize(target) != static_cast<int64_t>(delta.size)) {
        return "its size is " + std::to_string(host_.FileSize(target)) + ", not the listed " +
               std::to_string(delta.size);
    }
    if (!verifier_.VerifyFile(target, delta.sha256, &reason)) return "its SHA-256: " + reason;
    return "";
}

void UpdateAgent::ReStartAutoUpdateExe() {
    host_.AgentLog(".. ReStartAutoUpdateExe() - Start");
    if (state_.shutdownCountdown <= 0) {
        const std::string exe = host_.AgentFolder() + "\\" + host_.AgentName();
        const std::string arguments =
            AgentRestartArguments(FormatTransientState(state_.transientState));
        host_.AgentLog(".. WinExec - " + exe + arguments);
        host_.StartHidden(exe, arguments);
        host_.Wait(kRestartSettleMs);
        host_.AgentLog(".. PostMessage(WM_DESTROY)");
        host_.PostDestroy();
    }
    host_.AgentLog(".. ReStartAutoUpdateExe() - End");
}

}  // namespace pd
