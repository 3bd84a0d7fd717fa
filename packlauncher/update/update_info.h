// The update information file (".info") that the agent downloads beside
// itself, and the inform file the news window shows.
//
//   [NewSetup]
//   DownloadURL_UPDATE=http://example.com/app
//   NameOfUpdateFile=app_v2.exe
//   SizeOfUpdateFile=1048576
//   VersionNew=2
//   Stamp=20261213
//   ShutDownMethod=Using WM_CLOSE
//   RunningProcess=<AppDir>\app.exe
//   RestartProcess=1
//   [General]
//   AutoInform=0
//   [AutoInform]
//   NameOfInformFile=news.txt
//
// The update cycle reads the keys from the bytes it downloaded and checked
// (Hold), never from the file again: another process may rewrite the file
// after the check. Without held bytes every key is read from the file on
// every access. A flag counts as set only when its text is exactly "1".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "packlauncher/settings/utils.h"
#include "packlauncher/signing/delta_listing.h"
#include "packlauncher/support/ini_text.h"
#include "packlauncher/update/transient_state.h"

namespace pd {

// The flags of the information file that the transient state can override;
// the value is the transient-state item (0-based) that overrides it.
enum class UpdateFlag : uint8_t {
    RequestConfirmationBeforeDownload = 1,
    RequestConfirmationBeforeInstall = 2,
    BackgroundUpdate = 3,
    InformFinish = 4,
    RestartProcess = 5,
    RequestConfirmationBeforeDownloadForce = 6,
    RequestConfirmationBeforeInstallForce = 7,
};

// The key name of a flag in section NewSetup.
std::string_view UpdateFlagKey(UpdateFlag flag);

// Item 1 of the transient state ("always confirm a probe") counts only as 1.
inline bool AlwaysConfirmProbe(const TransientState& state) { return state[0] == 1; }

class UpdateInfoFile {
public:
    // `filePath` is asked on every access.
    UpdateInfoFile(ProfileStore& store, std::function<std::string()> filePath);

    std::string FilePath() const { return filePath_(); }

    // From now on the keys come from `text` (the checked bytes) alone, parsed
    // once here.
    void Hold(const std::string& text);
    const std::string& HeldText() const { return heldText_; }

    std::string DownloadUrlUpdate();
    std::string NameOfUpdateFile();
    int64_t SizeOfUpdateFile();
    int64_t VersionNew();
    int64_t Stamp();
    std::string ValidVersions();
    std::string ProgramName();
    std::string ShutDownMethod();
    std::string RunningProcess();
    bool RemoveStartUpShortcut();
    bool RemoveCheckForNewUpdateShortcut();
    // Phased rollout: RolloutStart (UTC text), RolloutDays (0: none) and
    // Critical=1 (no wait).
    std::string RolloutStart();
    int64_t RolloutDays();
    bool Critical();

    // The flag as the file says it.
    bool FileFlag(UpdateFlag flag);
    // The flag with the transient state's item over it: 255 lets the file
    // decide, any other value counts as set when it is 1.
    bool Flag(UpdateFlag flag, const TransientState& transient);

    // [Deltas]: the deltas listed, in their order (at most kMaxListedDeltas);
    // false when a listed line is malformed (then none is to be used).
    bool Deltas(std::vector<DeltaListing>* deltas);

    int64_t AutoInform();  // [General]
    std::string DownloadUrlInform();
    std::string NameOfInformFile();
    int64_t SizeOfInformFile();
    int64_t AutoInformW();  // 360
    int64_t AutoInformH();  // 360

private:
    std::string Text(std::string_view section, std::string_view key);
    int64_t Int(std::string_view section, std::string_view key, int64_t fallback);

    ProfileStore& store_;
    std::function<std::string()> filePath_;
    bool holding_ = false;
    std::string heldText_;
    IniText held_;
};

}  // namespace pd
