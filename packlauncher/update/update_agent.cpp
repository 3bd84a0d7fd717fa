// The tick, the probe and the download step of the update cycle.
#include "packlauncher/update/update_agent.h"

#include <vector>

#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/inet_http.h"
#include "packlauncher/msgbox/inform_file_text.h"
#include "packlauncher/signing/update_signature.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {


constexpr uint32_t kCheckNowSettleMs = 1000;
constexpr uint32_t kInternetSettleMs = 500;
constexpr int32_t kLocalProgressSteps = 10;
constexpr uint32_t kLocalProgressStepMs = 300;
constexpr char kWriteFailedSuffix[] = " --- Unable to write file";
constexpr int64_t kExpiryNoticeSeconds = 86400;
constexpr int32_t kExpiryNoticeSide = 360;

}  // namespace

UpdateAgent::UpdateAgent(StubState& state, TOriginalSettings& original, UpdateInfoFile& info,
                         UpdateHost& host, UpdateVerifier& verifier)
    : state_(state), original_(original), info_(info), host_(host), verifier_(verifier) {}

std::string UpdateAgent::InfoFilePath() {
    return host_.AgentFolder() + "\\" + LastPathElement(host_.InfoFileName());
}

void UpdateAgent::Tick() {
    const AgentTickStep step = BeginAgentTick(state_);
    switch (step) {
        case AgentTickStep::Busy:
            return;
        case AgentTickStep::InfoOnly:
            host_.Trace("-------------- JustDownloadInfoFile ---------------");
            JustDownloadInfoFile();
            break;
        case AgentTickStep::Quit:
            host_.PostQuit();
            break;
        case AgentTickStep::Counting:
            host_.Trace(" AutoUpdateTimerCount=" + std::to_string(state_.autoUpdateTimerCount));
            break;
        case AgentTickStep::Probe: {
            host_.SetMsgBoxFontFromOriginal();
            state_.agentActivity = kActivityIdle;
            host_.Trace(" AutoUpdateTimerCount=" + std::to_string(state_.autoUpdateTimerCount));
            GetTestMode(false);
            int32_t status = GetShotTimeStatus();
            host_.Trace(" ShotTimeStatus=" + std::to_string(status));
            if (status == 2) autoUpdateEnabled_ = false;
            if (status > 0 &&
                (state_.checkNowMode == 1 || AlwaysConfirmProbe(state_.transientState))) {
                ConfirmCheckNow(status);
            }
            if (status > 0) PerformShot();
            if (state_.checkNowMode == 1) state_.checkNowMode = 0;
            break;
        }
    }
    EndAgentTick(state_);
}

bool UpdateAgent::GetTestMode(bool force) {
    return testMode_.Get(force, host_.TickMs(), [this] { return host_.ReadTestModeValues(); });
}

int32_t UpdateAgent::GetShotTimeStatus() {
    ShotTimeInputs in;
    in.autoUpdateEnabled = autoUpdateEnabled_;
    in.forceProbe = state_.forceProbe;
    in.testMode = testMode_.On();
    if (in.autoUpdateEnabled || in.forceProbe) {
        in.probeSecondsInterval = original_.ProbeSecondsInterval();
        in.probeSecondsLast = original_.ProbeSecondsLast();
        in.now = host_.NowStubSeconds();
    }
    state_.forceProbe = false;
    return ShotTimeStatus(in);
}

void UpdateAgent::ConfirmCheckNow(int32_t& status) {
    const bool testMode = GetTestMode(true);
    const std::string base = testMode ? testMode_.Url() : host_.PackageDownloadBase();
    const std::string question = CheckNowQuestion(Text("s22"), Text("s23"), Text("s24"), base,
                                                  testMode, original_.ProgramName());
    if (!host_.AskYesNo(question)) status = 0;
}

void UpdateAgent::PerformShot() {
    host_.Trace(" Fire  " + host_.NowText());
    GetTestMode(true);
    bool performed = false;

    // The probe counts from its start: one that fails (by an exception too)
    // waits its interval like any other instead of coming again at the next
    // tick.
    original_.SetProbeSecondsLast(host_.NowStubSeconds());
    state_.agentActivity = kActivityInfo;
    host_.Notify(kNotifyInfoFile, 1);
    std::string error;
    const bool ok = DownloadFileAU(host_.PackageDownloadBase(), host_.InfoFileName(),
                                   DownloadKind::Info, &error);
    host_.Notify(kNotifyInfoFile, 2);
    TellOfExpiredPublication();

    ProbeResult result;
    if (GetOkToPerformAU(ok, &result) && !RolloutWaits()) {
        host_.Trace(" ==== PerformShot-1 ====");
        performed = true;
        original_.SetReAskSecondsLast(host_.NowStubSeconds());
        original_.SetStamp(info_.Stamp());
        if (info_.AutoInform() == 1) {
            PerformAutoInform();
        } else if (PerformAutoUpdate()) {
            ReStartAutoUpdateExe();
        }
        host_.Trace(" ==== PerformShot-2 ====");
    }

    if (state_.checkNowMode != 1) return;
    host_.Wait(kCheckNowSettleMs);
    host_.ShowAgentWindow(false);
    if (performed) return;
    const bool testMode = testMode_.On();
    std::string reason;
    const bool connected = testMode || host_.CheckInternetConnection(&reason);
    host_.Trace(std::string(" TestMode=") + TrueFalse(testMode) +
                " InternetConnected=" + TrueFalse(connected));
    if (!signatureError_.empty()) {
        // A refused signature is said as it is, test mode or not.
        host_.ErrorBox(signatureError_);
    } else if (!testMode && !connected) {
        host_.ErrorBox(Text("s2") + (reason.empty() ? "" : "<P><P>" + reason));
    } else if (!testMode && !error.empty()) {
        host_.ErrorBox(error);
    } else {
        std::string text = Text("s21");
        if (host_.DeveloperDiagnostics()) {
            text += "<P><P>(" + std::to_string(result.value) + " - " + result.text + ")   ";
        }
        host_.WarningBox(text);
    }
}

bool UpdateAgent::JustDownloadInfoFile() {
    host_.Notify(kNotifyInfoFile, 1);
    std::string error;
    const bool ok = DownloadFileAU(host_.PackageDownloadBase(), host_.InfoFileName(),
                                   DownloadKind::Info, &error);
    host_.Notify(kNotifyInfoFile, 2);
    return ok;
}

bool UpdateAgent::GetOkToPerformAU(bool infoDownloaded, ProbeResult* result) {
    ProbeFacts facts;
    facts.infoDownloaded = infoDownloaded;
    if (infoDownloaded) {
        facts.versionOriginal = original_.VersionOriginal();
        facts.infoStamp = info_.Stamp();
        facts.originalStamp = original_.Stamp();
        facts.reAskDue = ReAskDue(host_.NowStubSeconds(), original_.ReAskSecondsLast(),
                                  original_.ReAskSecondsInterval());
        facts.checkNow = state_.checkNowMode == 1;
        facts.versionNew = info_.VersionNew();
        facts.validForVersion = IsValidForVersion(info_.ValidVersions(), facts.versionOriginal);
        facts.sizeMatches = [this] {
            return CheckUpdateFileSize(info_.DownloadUrlUpdate(), info_.NameOfUpdateFile(),
                                       info_.NameOfInformFile());
        };
    }
    ProbeResult probe;
    probe.value = ProbeResultValue(facts);
    probe.text = ProbeResultText(probe.value);
    host_.Trace(" GetOkToPerformAU=" + std::to_string(probe.value));
    host_.AgentLog("GetOkToPerformAU = " + std::to_string(probe.value) + " - " + probe.text);
    if (result != nullptr) *result = probe;
    return probe.value == kProbeOk;
}

std::string UpdateAgent::SourceBase(const std::string& base) {
    return testMode_.On() ? testMode_.Url() : base;
}

bool UpdateAgent::CheckUpdateFileSize(const std::string& base, const std::string& updateName,
                                      const std::string& informName) {
    const bool inform = info_.AutoInform() == 1;
    const int64_t expected = inform ? info_.SizeOfInformFile() : info_.SizeOfUpdateFile();
    const std::string name = LastPathElement(inform ? informName : updateName);
    const std::string folder = SourceBase(base);
    std::string tried = folder + "\\" + name;
    int64_t actual = -1;
    if (host_.FileExists(tried)) {
        actual = host_.FileSize(tried);
    } else if (!testMode_.On() && host_.IsInternetConnected()) {
        tried = folder + "/" + name;
        actual = host_.HttpGetFileSize(tried);
    }
    if (SizeWithinTolerance(actual, expected)) return true;
    host_.AgentLog("  InfoSize=" + std::to_string(expected));
    host_.AgentLog("  HttpSize=" + std::to_string(actual));
    host_.AgentLog("  URL=" + tried);
    return false;
}

void UpdateAgent::RefuseFile(const std::string& local, const std::string& error, bool showBox) {
    if (!local.empty()) {
        host_.ReleaseFile(local);
        host_.RemoveFile(local);
    }
    host_.AgentLog("ERROR: " + error);
    if (showBox) host_.ErrorBox(error);
}

// A downloaded package or inform file: its size as announced, its hash the
// signed one (checked before anything in it is read), one volume, its token
// the agent's own. A file that fails is deleted.
bool UpdateAgent::CheckDownloadedFile(const std::string& local, const std::string& source,
                                      DownloadKind kind, std::string* error) {
    const bool update = kind == DownloadKind::Update;
    const int64_t expected = update ? info_.SizeOfUpdateFile() : info_.SizeOfInformFile();
    const int64_t actual = host_.FileSize(local);
    if (!SizeWithinTolerance(actual, expected)) {
        *error = source + "<P><P>" + ProbeResultText(5);
        host_.AgentLog("  InfoSize=" + std::to_string(expected) +
                       "  FileSize=" + std::to_string(actual));
        RefuseFile(local, *error, true);
        return false;
    }
    // The bytes are the signed ones before anything in them is read.
    std::string reason;
    if (!verifier_.VerifyFile(local, signature_.packageSha256, &reason)) {
        *error = "Signature check failed: " + reason;
        RefuseFile(local, *error, state_.checkNowMode == 1);
        return false;
    }
    if (update && host_.PackageFileHasVolumes(local)) {
        *error = source +
                 "<P><P>The update is a package of several volumes: an update must be one "
                 "file (build it without volumes).";
        RefuseFile(local, *error, state_.checkNowMode == 1);
        return false;
    }
    std::string token;
    if (update) {
        token = host_.PackageFileToken(local);
    } else {
        // Only the first element is the token; the rest may be missing.
        std::string text;
        host_.ReadWholeFile(local, text);
        const InformFileContent content = ReadInformFile(text);
        if (!content.scrambledToken.empty()) {
            token = host_.UnscrambleToken(content.scrambledToken);
        }
    }
    if (token.empty() || token != host_.PackageToken()) {
        *error = host_.DescribeHttpErrorPage(local, "", source, "Bad Secret Token!");
        RefuseFile(local, *error, true);
        return false;
    }
    if (update && DropsSigningKey(local)) {
        *error =
            "Signature check failed: the update's package does not carry the key its "
            "publication was signed with (key id " +
            signature_.keyId + "), and the publication does not say KeyChange=1";
        RefuseFile(local, *error, state_.checkNowMode == 1);
        return false;
    }
    return true;
}

bool UpdateAgent::AcceptInformation(const std::string& content, std::string* reason) {
    if (!verifier_.VerifyInfo(content, &signature_, reason)) return false;
    return !signature_.present || Fresh(content, reason);
}

// A signed publication is taken only before it expires, and only with a
// sequence above the last accepted one; the same publication may come again,
// in any spelling: what identifies it is what was signed. The state is kept
// before the publication is taken, or the publication is not taken.
bool UpdateAgent::Fresh(const std::string& content, std::string* reason) {
    const int64_t now = host_.NowUtcSeconds();
    if (now >= signature_.expiresUtc) {
        *reason = "the update information expired on " + UtcText(signature_.expiresUtc) + " (now " +
                  UtcText(now) + ")";
        return false;
    }
    SignedPublicationState last;
    if (!original_.ReadSignedPublication(&last)) {
        *reason =
            "the record of the publications this agent accepted (SignedSequence, "
            "SignedInfoSHA256, SignedExpires in " +
            original_.FilePath() +
            ") is damaged; no update is taken until the program is installed again";
        return false;
    }
    // An installation from before kept the SHA-256 of the whole file.
    const bool nothingYet = last.sequence == 0 && last.publicationSha256.empty();
    const bool same = signature_.sequence == last.sequence &&
                      (signature_.publicationSha256 == last.publicationSha256 ||
                       ToHex(Sha256Of(content)) == last.publicationSha256);
    if (!nothingYet &&
        (signature_.sequence < last.sequence || (signature_.sequence == last.sequence && !same))) {
        *reason = "the update information has sequence " + std::to_string(signature_.sequence) +
                  ", not above the " + std::to_string(last.sequence) +
                  " already accepted (a replay)";
        return false;
    }
    const SignedPublicationState accepted{signature_.sequence, signature_.publicationSha256,
                                          signature_.expiresUtc};
    if (accepted.sequence != last.sequence ||
        accepted.publicationSha256 != last.publicationSha256 ||
        accepted.expiresUtc != last.expiresUtc) {
        if (!original_.SetSignedPublication(accepted)) {
            *reason = "the record of accepted publications cannot be written to " +
                      original_.FilePath() +
                      " (is it read-only?); without it an older publication could be "
                      "taken again, so this one is not taken";
            return false;
        }
    }
    return true;
}

// Once the accepted publication has expired and no newer one came, updates
// have stopped: said in the log and, once a day at most and never in a quiet
// run, in the news window.
void UpdateAgent::TellOfExpiredPublication() {
    SignedPublicationState last;
    if (!original_.ReadSignedPublication(&last) || last.expiresUtc <= 0) return;
    const int64_t now = host_.NowUtcSeconds();
    if (now < last.expiresUtc) return;
    const int64_t noticed = original_.ExpiryNoticeLast();
    if (noticed > 0 && now >= noticed && now - noticed < kExpiryNoticeSeconds) return;
    const std::string text =
        "The last update information this program accepted (sequence " +
        std::to_string(last.sequence) + ") expired on " + UtcText(last.expiresUtc) +
        " and no newer one has come: this program receives no updates until its publisher "
        "signs the update information again.";
    host_.AgentLog("ATTENTION: " + text);
    if (!original_.SetExpiryNoticeLast(now)) {
        host_.AgentLog("ERROR: the time of this notice cannot be written to " +
                       original_.FilePath());
    }
    if (host_.Quiet()) return;
    host_.ShowInform(Text("s36", "Updates Stopped"), Text("s37", "OK"), kExpiryNoticeSide,
                     kExpiryNoticeSide, "", text);
}

bool UpdateAgent::DropsSigningKey(const std::string& package) {
    if (!signature_.present || signature_.keyChange) return false;
    std::vector<std::string> keys;
    if (!ParseUpdateKeys(host_.PackageFileKeys(package), &keys)) return true;
    for (const std::string& key : keys) {
        if (KeyIdOf(key) == signature_.keyId) return false;
    }
    return true;
}

bool UpdateAgent::RolloutWaits() {
    const int64_t days = info_.RolloutDays();
    if (days <= 0 || state_.checkNowMode == 1 || info_.Critical()) return false;
    int64_t start = 0;
    if (!ParseUtcText(info_.RolloutStart(), &start)) {
        host_.AgentLog("Rollout: no valid RolloutStart, no wait");
        return false;
    }
    std::string id = original_.InstallId();
    if (id.empty()) {
        // Installed before install ids: one is made now and kept.
        id = host_.NewInstallId();
        original_.SetInstallId(id);
    }
    const int32_t group = RolloutGroup(id);
    const int64_t due = RolloutDueUtc(start, days, group);
    if (host_.NowUtcSeconds() >= due) return false;
    host_.AgentLog("Rollout: group " + std::to_string(group + 1) + " of " +
                   std::to_string(kRolloutGroups) + " takes version " +
                   std::to_string(info_.VersionNew()) + " from " + UtcText(due) + " on; waiting");
    return true;
}

bool UpdateAgent::WriteEngineInformation() {
    const std::string path = InfoFilePath();
    host_.ReleaseFile(path);
    if (!host_.WriteAndHoldFile(path, info_.HeldText())) {
        host_.AgentLog("ERROR: " + path + kWriteFailedSuffix);
        return false;
    }
    return true;
}

// What a download may take: the information file at most 64 KB; a package or
// inform file its announced size (within the size check's tolerance), a signed
// package kept between attempts under its hash; each with a deadline from its
// size.
DownloadOptions UpdateAgent::DownloadOptionsFor(DownloadKind kind) {
    DownloadOptions options;
    if (kind == DownloadKind::Info) {
        options.limits.maxBytes = kInfoFileMaxBytes;
        options.limits.deadlineMs = DownloadDeadlineMs(kInfoFileMaxBytes);
        return options;
    }
    const bool update = kind == DownloadKind::Update;
    const int64_t expected = update ? info_.SizeOfUpdateFile() : info_.SizeOfInformFile();
    options.limits =
        LimitsForSize(expected > 0 ? static_cast<uint64_t>(expected) : 0, kSizeTolerance);
    if (update && signature_.present) {
        options.resumeFile = host_.PartialPackageFile(signature_.packageSha256);
    }
    return options;
}

bool UpdateAgent::DownloadFileAU(const std::string& base, const std::string& fileName,
                                 DownloadKind kind, std::string* errorOut) {
    std::string error;
    std::string content;
    std::string local;
    bool fromInternet = false;
    const std::string name = LastPathElement(fileName);
    const std::string folder = SourceBase(base);
    std::string source = folder + "\\" + name;
    host_.Trace(" DownloadFileAU: " + source);
    host_.AgentLog(std::string("TestMode=") + TrueFalse(testMode_.On()));
    host_.AgentLog("Download START: " + source);

    const bool packageOrInform = kind != DownloadKind::Info;
    const bool confirmDownload = Flag(UpdateFlag::RequestConfirmationBeforeDownload);
    const bool visible =
        kind == DownloadKind::Update && confirmDownload && state_.checkNowMode != 1;
    if (visible) host_.ShowAgentWindow(true);
    static const char* const kStatusKeys[] = {"s31", "s32", "s33"};
    static const char* const kStatusTexts[] = {
        "Downloading INFO File...", "Downloading UPDATE File...", "Downloading INFORM File..."};
    const int32_t index = static_cast<int32_t>(kind) - 1;
    host_.SetStatusText(Text(kStatusKeys[index], kStatusTexts[index]));

    if (host_.FileExists(source)) {
        host_.ReadWholeFile(source, content);
        if (packageOrInform && !content.empty()) {
            local = host_.AgentFolder() + "\\" + name;
            if (!host_.WriteFileReplacing(local, content)) error = source + kErrorDownloadingSuffix;
            if (visible) {
                host_.ProgressReset(kLocalProgressSteps);
                for (int32_t step = 0; step < kLocalProgressSteps; ++step) {
                    host_.ProgressStep();
                    host_.Wait(kLocalProgressStepMs);
                }
                host_.ProgressReset(0);
            }
        }
    } else if (!testMode_.On() && host_.IsInternetConnected()) {
        fromInternet = true;
        host_.Wait(kInternetSettleMs);
        source = folder + "/" + name;
        host_.SetAbortRequested(false);
        if (packageOrInform) {
            local = host_.AgentFolder() + "\\" + name;
            // A short transfer leaves the target alone: an older file of the
            // same name must not pass for this download.
            host_.RemoveFile(local);
        }
        error = host_.HttpDownload(source, local, packageOrInform ? nullptr : &content,
                                   state_.checkNowMode == 1, DownloadOptionsFor(kind));
        host_.Wait(kInternetSettleMs);
    }
    if (visible) host_.ShowAgentWindow(false);
    host_.AgentLog("Download END:   " + source);

    bool ok = false;
    if (!packageOrInform) {
        // A server that answers "not found" is named as an error page is.
        if (IsNotFoundStatusError(error)) error = HttpNotFoundText(source);
        if (error.empty() && content.size() > kInfoFileMaxBytes) {
            // From a folder: the same cap as from a server.
            error = source + kErrorDownloadingSuffix + " (more than " +
                    std::to_string(kInfoFileMaxBytes) + " bytes: refused)";
            content.clear();
        }
        if (!error.empty()) host_.AgentLog("ERROR: " + error);
        if (error.empty() && !content.empty()) {
            error = host_.DescribeHttpErrorPage("", content, source, "");
        }
        ok = error.empty() && !content.empty();
        signature_ = PublicationSignature();
        signatureError_.clear();
        std::string reason;
        if (ok && !AcceptInformation(content, &reason)) {
            ok = false;
            signatureError_ = "Signature check failed: " + reason;
            error = signatureError_;
            host_.AgentLog("ERROR: " + signatureError_);
        }
        // From here on the agent acts on the checked bytes alone: another
        // process may rewrite the local copy at any time.
        info_.Hold(ok ? content : std::string());
        if (!ok) {
            // Refused content (an error page, half a transfer, a refused
            // signature) is never kept: agent command 5 and later ticks would
            // read it as published.
            signature_ = PublicationSignature();
            host_.RemoveFile(InfoFilePath());
        } else if (!host_.WriteFileReplacing(InfoFilePath(), content)) {
            // Written whole through a temporary file, or not at all; an older
            // copy must not pass for this download.
            ok = false;
            error = InfoFilePath() + kWriteFailedSuffix;
            info_.Hold(std::string());
            host_.RemoveFile(InfoFilePath());
            host_.AgentLog("ERROR: " + error);
        }
    } else {
        // A source that is missing, or a transfer cut short (no file under the
        // target's name), is an error too: nothing is handed on.
        if (error.empty() && (local.empty() || !host_.FileExists(local))) {
            error = source + (fromInternet ? kErrorDownloadingSuffix : kFileNotFoundSuffix);
        }
        if (error.empty() && !host_.HoldFile(local)) {
            // Checked and then read through a file no one else may change.
            error = local + " cannot be held open for its checks";
            RefuseFile(local, error, true);
        } else if (error.empty()) {
            ok = CheckDownloadedFile(local, source, kind, &error);
        } else {
            if (!local.empty()) host_.RemoveFile(local);
            host_.AgentLog("ERROR: " + error);
            if (source.size() > 2 && confirmDownload) {
                const std::string text = DownloadFailureText(
                    host_.AbortRequested(), source, Text("s3", "File Download Aborted!"),
                    Text("s4", "File not Found!"), Text("s5", "Unable to Download File!"));
                host_.AgentLog("ATTENTION: " + text);
                host_.WarningBox(text);
            }
        }
    }
    if (errorOut != nullptr) *errorOut = error;
    return ok;
}

}  // namespace pd
