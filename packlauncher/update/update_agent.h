// The working agent's update cycle: the tick, the probe with its tests, the
// download step, and the two actions (news window, update) with the agent's
// restart. All system access goes through UpdateHost, so the whole sequence
// runs natively in tests with a fake host and in-memory settings.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/settings/setup_settings.h"
#include "packlauncher/update/agent_commands.h"
#include "packlauncher/update/update_host.h"
#include "packlauncher/update/update_info.h"
#include "packlauncher/update/update_rules.h"

namespace pd {

// The kinds of file DownloadFileAU fetches.
enum class DownloadKind : int32_t { Info = 1, Update = 2, Inform = 3 };

// Listener codes of the cycle's steps (value 1 at the start, 2 at the end).
inline constexpr int32_t kNotifyInfoFile = 40;
inline constexpr int32_t kNotifyDownload = 41;
inline constexpr int32_t kNotifyInstall = 42;

// The agent's activity as agent command 7 returns it.
inline constexpr int32_t kActivityIdle = 0;
inline constexpr int32_t kActivityInfo = 1;
inline constexpr int32_t kActivityDownload = 2;
inline constexpr int32_t kActivityInstall = 3;

struct ProbeResult {
    int32_t value = 0;
    std::string text;
};

class UpdateAgent {
public:
    UpdateAgent(StubState& state, TOriginalSettings& original, UpdateInfoFile& info,
                UpdateHost& host, UpdateVerifier& verifier);

    // One timer tick of the working agent.
    void Tick();

    bool GetTestMode(bool force);
    int32_t GetShotTimeStatus();
    // "No" sets `status` to 0.
    void ConfirmCheckNow(int32_t& status);
    void PerformShot();
    bool JustDownloadInfoFile();
    bool GetOkToPerformAU(bool infoDownloaded, ProbeResult* result);
    bool CheckUpdateFileSize(const std::string& base, const std::string& updateName,
                             const std::string& informName);
    // `error` receives the error text ("" when none).
    bool DownloadFileAU(const std::string& base, const std::string& name, DownloadKind kind,
                        std::string* error);
    DownloadOptions DownloadOptionsFor(DownloadKind kind);

    // The delta of the accepted publication from the kept base: downloaded,
    // checked and rebuilt into the held setup folder. False (with the reason
    // logged, and the version remembered when a delta was tried and failed)
    // when the full package is to be used.
    bool TryDelta();

    bool PerformAutoInform();
    bool PerformAutoUpdate();
    void ReStartAutoUpdateExe();

    bool AutoUpdateEnabled() const { return autoUpdateEnabled_; }
    const std::string& TestModeUrl() const { return testMode_.Url(); }
    // The local copy of the information file.
    std::string InfoFilePath();

private:
    bool Flag(UpdateFlag flag) { return info_.Flag(flag, state_.transientState); }
    std::string Text(const char* key, const char* fallback = "") {
        return original_.AutoUpdate(key, fallback);
    }
    std::string SourceBase(const std::string& base);
    bool CheckDownloadedFile(const std::string& local, const std::string& source, DownloadKind kind,
                             std::string* error);
    void RefuseFile(const std::string& local, const std::string& error, bool showBox);
    // The checks of a downloaded information file's bytes: signature, expiry,
    // sequence; `reason` says why they fail.
    bool AcceptInformation(const std::string& content, std::string* reason);
    bool Fresh(const std::string& content, std::string* reason);
    // Says that the accepted publication has expired with no newer one.
    void TellOfExpiredPublication();
    // A signed update whose package no longer carries the signing key.
    bool DropsSigningKey(const std::string& package);
    // Writes the engine's copy of the information file from the checked bytes
    // and holds it until the engine is done.
    bool WriteEngineInformation();
    // A phased rollout whose day for this installation has not come: logs the
    // day and is no refusal. Check-now and Critical=1 never wait.
    bool RolloutWaits();
    // Downloads the listed delta into the agent's folder and holds it once its
    // size and signed SHA-256 are right; "" or why not. `interrupted`: the
    // transfer broke off with its partial file kept for the next probe.
    std::string DownloadDelta(const DeltaListing& delta, std::string* local, bool* interrupted);
    void ShutDownProgram(const std::string& program, bool* shutDownByUs);
    std::string InformAddress();

    StubState& state_;
    TOriginalSettings& original_;
    UpdateInfoFile& info_;
    UpdateHost& host_;
    UpdateVerifier& verifier_;
    bool autoUpdateEnabled_ = true;
    TestModeCache testMode_;
    // What the verified information file's signature holds.
    PublicationSignature signature_;
    // Why the last information file was refused by the verifier, "" when not.
    std::string signatureError_;
};

}  // namespace pd
