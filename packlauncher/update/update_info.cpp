#include "packlauncher/update/update_info.h"

#include <utility>

#include "packlauncher/signing/update_info_keys.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

using namespace info_keys;

constexpr int64_t kInformWindowSide = 360;

}  // namespace

std::string_view UpdateFlagKey(UpdateFlag flag) {
    switch (flag) {
        case UpdateFlag::RequestConfirmationBeforeDownload:
            return kConfirmDownload;
        case UpdateFlag::RequestConfirmationBeforeInstall:
            return kConfirmInstall;
        case UpdateFlag::BackgroundUpdate:
            return kBackgroundUpdate;
        case UpdateFlag::InformFinish:
            return kInformFinish;
        case UpdateFlag::RestartProcess:
            return kRestartProcess;
        case UpdateFlag::RequestConfirmationBeforeDownloadForce:
            return kConfirmDownloadForce;
        case UpdateFlag::RequestConfirmationBeforeInstallForce:
            return kConfirmInstallForce;
    }
    return "";
}

UpdateInfoFile::UpdateInfoFile(ProfileStore& store, std::function<std::string()> filePath)
    : store_(store), filePath_(std::move(filePath)) {}

void UpdateInfoFile::Hold(const std::string& text) {
    holding_ = true;
    heldText_ = text;
    held_ = IniText(text);
}

std::string UpdateInfoFile::Text(std::string_view section, std::string_view key) {
    if (holding_) return held_.Text(section, key);
    return store_.ReadString(filePath_(), section, key, "");
}

int64_t UpdateInfoFile::Int(std::string_view section, std::string_view key, int64_t fallback) {
    if (!holding_) return ReadProfileInt(store_, filePath_(), section, key, fallback);
    const std::string text = Text(section, key);
    return text.empty() ? fallback : SUB::ToInt64(text, fallback);
}

std::string UpdateInfoFile::DownloadUrlUpdate() { return Text(kNewSetup, kDownloadUrlUpdate); }
std::string UpdateInfoFile::NameOfUpdateFile() { return Text(kNewSetup, kNameOfUpdateFile); }
int64_t UpdateInfoFile::SizeOfUpdateFile() { return Int(kNewSetup, kSizeOfUpdateFile, 0); }
int64_t UpdateInfoFile::VersionNew() { return Int(kNewSetup, kVersionNew, 0); }
int64_t UpdateInfoFile::Stamp() { return Int(kNewSetup, kStamp, 0); }
std::string UpdateInfoFile::ValidVersions() { return Text(kNewSetup, kValidVersions); }
std::string UpdateInfoFile::ProgramName() { return Text(kNewSetup, kProgramName); }
std::string UpdateInfoFile::ShutDownMethod() { return Text(kNewSetup, kShutDownMethod); }
std::string UpdateInfoFile::RunningProcess() { return Text(kNewSetup, kRunningProcess); }
bool UpdateInfoFile::RemoveStartUpShortcut() {
    return Text(kNewSetup, kRemoveStartUpShortcut) == "1";
}
bool UpdateInfoFile::RemoveCheckForNewUpdateShortcut() {
    return Text(kNewSetup, kRemoveCheckShortcut) == "1";
}

std::string UpdateInfoFile::RolloutStart() { return Text(kNewSetup, kRolloutStart); }
int64_t UpdateInfoFile::RolloutDays() { return Int(kNewSetup, kRolloutDays, 0); }
bool UpdateInfoFile::Critical() { return Text(kNewSetup, kCritical) == "1"; }

bool UpdateInfoFile::FileFlag(UpdateFlag flag) {
    return Text(kNewSetup, UpdateFlagKey(flag)) == "1";
}

bool UpdateInfoFile::Flag(UpdateFlag flag, const TransientState& transient) {
    const uint8_t item = transient[static_cast<size_t>(flag)];
    if (item != 255) return item == 1;
    return FileFlag(flag);
}

bool UpdateInfoFile::Deltas(std::vector<DeltaListing>* deltas) {
    deltas->clear();
    for (size_t i = 0; i < kMaxListedDeltas; ++i) {
        const std::string value = Text(info_keys::kDeltas, DeltaListingKey(i));
        if (value.empty()) continue;
        DeltaListing listing;
        if (!ParseDeltaListing(value, &listing)) {
            deltas->clear();
            return false;
        }
        deltas->push_back(std::move(listing));
    }
    return true;
}

int64_t UpdateInfoFile::AutoInform() { return Int(kGeneral, kAutoInform, 0); }
std::string UpdateInfoFile::DownloadUrlInform() {
    return Text(kAutoInformSection, kDownloadUrlInform);
}
std::string UpdateInfoFile::NameOfInformFile() {
    return Text(kAutoInformSection, kNameOfInformFile);
}
int64_t UpdateInfoFile::SizeOfInformFile() {
    return Int(kAutoInformSection, kSizeOfInformFile, 0);
}
int64_t UpdateInfoFile::AutoInformW() {
    return Int(kAutoInformSection, kAutoInformWidth, kInformWindowSide);
}
int64_t UpdateInfoFile::AutoInformH() {
    return Int(kAutoInformSection, kAutoInformHeight, kInformWindowSide);
}

}  // namespace pd
