#include "packlauncher/update/update_info.h"

#include <utility>

#include "packlauncher/signing/update_signature.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr std::string_view kNewSetup = "NewSetup";
constexpr std::string_view kGeneral = "General";
constexpr std::string_view kAutoInformSection = "AutoInform";
constexpr int64_t kInformWindowSide = 360;

}  // namespace

std::string_view UpdateFlagKey(UpdateFlag flag) {
    switch (flag) {
        case UpdateFlag::RequestConfirmationBeforeDownload:
            return "RequestConfirmationBeforeDownload";
        case UpdateFlag::RequestConfirmationBeforeInstall:
            return "RequestConfirmationBeforeInstall";
        case UpdateFlag::BackgroundUpdate:
            return "BackgroundUpdate";
        case UpdateFlag::InformFinish:
            return "InformFinish";
        case UpdateFlag::RestartProcess:
            return "RestartProcess";
        case UpdateFlag::RequestConfirmationBeforeDownloadForce:
            return "RequestConfirmationBeforeDownloadForce";
        case UpdateFlag::RequestConfirmationBeforeInstallForce:
            return "RequestConfirmationBeforeInstallForce";
    }
    return "";
}

UpdateInfoFile::UpdateInfoFile(ProfileStore& store, std::function<std::string()> filePath)
    : store_(store), filePath_(std::move(filePath)) {}

void UpdateInfoFile::Hold(const std::string& text) {
    holding_ = true;
    heldText_ = text;
    held_ = InfoValuesOfText(text);
}

std::string UpdateInfoFile::Text(std::string_view section, std::string_view key) {
    if (holding_) return held_(std::string(section), std::string(key));
    return store_.ReadString(filePath_(), section, key, "");
}

int64_t UpdateInfoFile::Int(std::string_view section, std::string_view key, int64_t fallback) {
    if (!holding_) return ReadProfileInt(store_, filePath_(), section, key, fallback);
    const std::string text = Text(section, key);
    return text.empty() ? fallback : SUB::ToInt64(text, fallback);
}

std::string UpdateInfoFile::DownloadUrlUpdate() { return Text(kNewSetup, "DownloadURL_UPDATE"); }
std::string UpdateInfoFile::NameOfUpdateFile() { return Text(kNewSetup, "NameOfUpdateFile"); }
int64_t UpdateInfoFile::SizeOfUpdateFile() { return Int(kNewSetup, "SizeOfUpdateFile", 0); }
int64_t UpdateInfoFile::VersionNew() { return Int(kNewSetup, "VersionNew", 0); }
int64_t UpdateInfoFile::Stamp() { return Int(kNewSetup, "Stamp", 0); }
std::string UpdateInfoFile::ValidVersions() { return Text(kNewSetup, "ValidVersions"); }
std::string UpdateInfoFile::ProgramName() { return Text(kNewSetup, "ProgramName"); }
std::string UpdateInfoFile::ShutDownMethod() { return Text(kNewSetup, "ShutDownMethod"); }
std::string UpdateInfoFile::RunningProcess() { return Text(kNewSetup, "RunningProcess"); }
bool UpdateInfoFile::RemoveStartUpShortcut() {
    return Text(kNewSetup, "RemoveStartUpShortcut") == "1";
}
bool UpdateInfoFile::RemoveCheckForNewUpdateShortcut() {
    return Text(kNewSetup, "RemoveCheckForNewUpdateShortcut") == "1";
}

std::string UpdateInfoFile::RolloutStart() { return Text(kNewSetup, "RolloutStart"); }
int64_t UpdateInfoFile::RolloutDays() { return Int(kNewSetup, "RolloutDays", 0); }
bool UpdateInfoFile::Critical() { return Text(kNewSetup, "Critical") == "1"; }

bool UpdateInfoFile::FileFlag(UpdateFlag flag) {
    return Text(kNewSetup, UpdateFlagKey(flag)) == "1";
}

bool UpdateInfoFile::Flag(UpdateFlag flag, const TransientState& transient) {
    const uint8_t item = transient[static_cast<size_t>(flag)];
    if (item != 255) return item == 1;
    return FileFlag(flag);
}

int64_t UpdateInfoFile::AutoInform() { return Int(kGeneral, "AutoInform", 0); }
std::string UpdateInfoFile::DownloadUrlInform() {
    return Text(kAutoInformSection, "DownloadURL_INFORM");
}
std::string UpdateInfoFile::NameOfInformFile() {
    return Text(kAutoInformSection, "NameOfInformFile");
}
int64_t UpdateInfoFile::SizeOfInformFile() {
    return Int(kAutoInformSection, "SizeOfInformFile", 0);
}
int64_t UpdateInfoFile::AutoInformW() {
    return Int(kAutoInformSection, "AutoInformW", kInformWindowSide);
}
int64_t UpdateInfoFile::AutoInformH() {
    return Int(kAutoInformSection, "AutoInformH", kInformWindowSide);
}

}  // namespace pd
