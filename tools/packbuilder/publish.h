// packbuilder publish: the update information file that a publisher puts
// beside an update package (or an inform file) on a web server or a share.
// The installed agents download it, compare it with their installation and
// act on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "packlauncher/signing/delta_listing.h"
#include "tools/packbuilder/sign_information.h"

namespace pd {

struct PublishSettings {
    // [NewSetup]
    std::string downloadUrl;    // DownloadURL_UPDATE: where the package and inform file lie
    std::string updateFile;     // NameOfUpdateFile (empty for an inform publication)
    int64_t updateSize = 0;     // SizeOfUpdateFile
    int64_t version = 0;        // VersionNew
    int64_t stamp = 0;          // Stamp
    std::string validVersions;  // ValidVersions
    std::string programName;    // ProgramName
    std::string shutDownMethod;
    std::string runningProcess;
    bool restartProcess = false;
    bool confirmDownload = false, forceDownload = false;
    bool confirmInstall = false, forceInstall = false;
    bool backgroundUpdate = false;
    bool informFinish = false;
    bool removeStartUpShortcut = false, removeCheckShortcut = false;
    // [General] / [AutoInform]
    bool autoInform = false;
    std::string informUrl;   // DownloadURL_INFORM
    std::string informFile;  // NameOfInformFile
    int64_t informSize = 0;  // SizeOfInformFile
    int64_t informWidth = 360, informHeight = 360;
    // Phased rollout: over `rolloutDays` days from `rolloutStart` (UTC
    // seconds); 0 days: every installation at once. `critical`: no wait.
    int64_t rolloutDays = 0;
    int64_t rolloutStart = 0;
    bool critical = false;
    // [Deltas]: from earlier packages to this one.
    std::vector<DeltaListing> deltas;
};

// The exact texts the agent knows for ShutDownMethod, and short names for them
// ("message-box", "close", "quit", "terminate", "none"); "" when `name` is
// neither.
std::string ShutDownMethodText(const std::string& name);

// "" when the settings can be published, else a sentence saying what is wrong.
std::string CheckPublishSettings(const PublishSettings& settings);

// The INI text with "\r\n" line ends; its names are those of
// packlauncher/signing/update_info_keys.h, which the agent reads.
std::string UpdateInformationText(const PublishSettings& settings);

// What `packbuilder publish --help` prints.
std::string PublishHelpText();

// Signs the written information file with the private key file `keyFile`
// for the published package (or inform file), with the sequence and expiry
// options as given ("" for the defaults); false with `error` on failure.
using PublishSigner = std::function<bool(
    const std::string& infoFile, const std::string& publishedFile, const std::string& keyFile,
    const std::string& sequence, const std::string& expiresDays, const KeyChangeConsent& keyChange,
    std::string* error)>;

// The command: the words after "publish"; the result is the exit code.
// `sign` serves "--sign PRIV" (without one, --sign is refused).
int PublishCommand(const std::vector<std::string>& words, const PublishSigner& sign = nullptr);

}  // namespace pd
