#include "packlauncher/update/update_info.h"

#include <utility>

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

std::string UpdateInfoFile::Text(std::string_view section, std::string_view key) {
    return store_.ReadString(filePath_(), section, key, "");
}

int64_t UpdateInfoFile::Int(std::string_view section, std::string_view key, int64_t fallback) {
    return ReadProfileInt(store_, filePath_(), section, key, fallback);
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

bool UpdateInfoFile::FileFlag(UpdateFlag flag) {
    return store_.ReadString(filePath_(), kNewSetup, UpdateFlagKey(flag), "0") == "1";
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

std::string UnscrambleInformText(std::string_view text) {
    if (text.substr(0, kInformScrambledPrefix.size()) != kInformScrambledPrefix ||
        text.size() <= kInformScrambledPrefix.size()) {
        return std::string(text);
    }
    const auto key = static_cast<uint8_t>(text[kInformScrambledPrefix.size()]);
    const std::string_view body = text.substr(kInformScrambledPrefix.size() + 1);
    std::string plain(body.size(), '\0');
    for (size_t at = 0; at < body.size(); ++at) {
        const uint32_t i = static_cast<uint32_t>(at + 1);
        const uint8_t mask = static_cast<uint8_t>((i % 2 == 1) ? i + key : i - key);
        plain[at] = static_cast<char>(static_cast<uint8_t>(body[at]) ^ mask);
    }
    return plain;
}

InformContent ParseInformText(std::string_view text) {
    const std::string plain = UnscrambleInformText(text);
    InformContent content;
    size_t bars[4] = {};
    size_t from = 0;
    for (size_t& bar : bars) {
        bar = plain.find('|', from);
        if (bar == std::string::npos) return content;
        from = bar + 1;
    }
    content.wellFormed = true;
    content.scrambledToken = plain.substr(bars[0] + 1, bars[1] - bars[0] - 1);
    content.message = plain.substr(bars[3] + 1);
    return content;
}

}  // namespace pd
