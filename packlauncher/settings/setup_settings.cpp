#include "packlauncher/settings/setup_settings.h"

#include <array>
#include <exception>
#include <utility>
#include <vector>

#include "packlauncher/msgbox/zy_msg_box.h"
#include "packlauncher/support/civil_date.h"
#include "packlauncher/support/number_text.h"
#include "packlauncher/support/sub.h"

namespace pd {

namespace {

constexpr std::string_view kOriginalSetup = "OriginalSetup";
constexpr std::string_view kDirectories = "Directories";
constexpr std::string_view kUnInstall = "UnInstall";
constexpr std::string_view kMsgBox = "MsgBox";
constexpr std::string_view kAutoUpdate = "AutoUpdate";

constexpr std::string_view kSignedSequence = "SignedSequence";
constexpr std::string_view kSignedInfoSha256 = "SignedInfoSHA256";
constexpr std::string_view kSignedExpires = "SignedExpires";
constexpr std::string_view kSignedExpiryNotice = "SignedExpiryNoticeLast";

bool IsHexDigits(const std::string& text, size_t length) {
    return text.size() == length &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

constexpr int64_t kSecondsPerDay = 86400;
// Days from 30 December 1899 (day 0 of stub time) to 1 January 1970.
constexpr int64_t kUnixEpochDay = 25569;

constexpr std::array<const char*, 12> kMonthNames{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string OriginalFileName(std::string_view infoFileName) {
    // Only the file-name part counts: the settings file always lies beside the
    // stub, whatever folder the name might carry.
    const size_t slash = infoFileName.find_last_of("\\/");
    if (slash != std::string_view::npos) infoFileName.remove_prefix(slash + 1);
    return std::string(infoFileName.substr(0, infoFileName.find('.'))) + ".original";
}

std::string OriginalFilePath(std::string_view exeFolder, std::string_view infoFileName) {
    std::string path(exeFolder);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + OriginalFileName(infoFileName);
}

std::string UpdateInfoFileName(std::string_view packageInformation) {
    return SUB::Item(packageInformation, 1);
}

std::string ReadableStubTime(int64_t stubSeconds, std::string_view timeSeparator) {
    const int64_t day = FloorDiv(stubSeconds, kSecondsPerDay);
    const int64_t secondOfDay = stubSeconds - day * kSecondsPerDay;
    const CivilDate date = CivilFromDays(day - kUnixEpochDay);
    const std::string datePart = ZeroPadded(date.day, 2) + "-" +
                                 kMonthNames[static_cast<size_t>(date.month - 1)] + "-" +
                                 ZeroPadded(date.year, 4) + " ";
    const std::string separator(timeSeparator);
    return datePart + ZeroPadded(secondOfDay / 3600, 2) + separator +
           ZeroPadded(secondOfDay / 60 % 60, 2) + separator + ZeroPadded(secondOfDay % 60, 2);
}

TOriginalSettings::TOriginalSettings(ProfileStore& store, std::function<std::string()> filePath,
                                     std::string timeSeparator)
    : store_(store), filePath_(std::move(filePath)), timeSeparator_(std::move(timeSeparator)) {}

std::string TOriginalSettings::Text(std::string_view section, std::string_view key,
                                    std::string_view fallback) {
    return store_.ReadString(filePath_(), section, key, fallback);
}

int64_t TOriginalSettings::Int(std::string_view key, int64_t fallback) {
    return ReadProfileInt(store_, filePath_(), kOriginalSetup, key, fallback);
}

bool TOriginalSettings::SetInt(std::string_view key, int64_t value) {
    return WriteProfileInt(store_, filePath_(), kOriginalSetup, key, value);
}

bool TOriginalSettings::SetTime(std::string_view key, std::string_view readableKey, int64_t value) {
    const bool written = SetInt(key, value);
    const bool copied = store_.WriteString(filePath_(), kOriginalSetup, readableKey,
                                           ReadableStubTime(value, timeSeparator_));
    return written && copied;
}

int64_t TOriginalSettings::ProbeSecondsInterval() { return Int("ProbeSecondsInterval"); }
bool TOriginalSettings::SetProbeSecondsInterval(int64_t value) {
    return SetInt("ProbeSecondsInterval", value);
}
int64_t TOriginalSettings::ProbeSecondsLast() { return Int("ProbeSecondsLast"); }
bool TOriginalSettings::SetProbeSecondsLast(int64_t value) {
    return SetTime("ProbeSecondsLast", "__ProbeSecondsLast", value);
}
int64_t TOriginalSettings::ReAskSecondsInterval() { return Int("ReAskSecondsInterval"); }
bool TOriginalSettings::SetReAskSecondsInterval(int64_t value) {
    return SetInt("ReAskSecondsInterval", value);
}
int64_t TOriginalSettings::ReAskSecondsLast() { return Int("ReAskSecondsLast"); }
bool TOriginalSettings::SetReAskSecondsLast(int64_t value) {
    return SetTime("ReAskSecondsLast", "__ReAskSecondsLast", value);
}
int64_t TOriginalSettings::VersionOriginal() { return Int("VersionOriginal"); }
bool TOriginalSettings::SetVersionOriginal(int64_t value) {
    return SetInt("VersionOriginal", value);
}
int64_t TOriginalSettings::Stamp() { return Int("Stamp"); }
bool TOriginalSettings::SetStamp(int64_t value) { return SetInt("Stamp", value); }

bool TOriginalSettings::ReadSignedPublication(SignedPublicationState* state) {
    *state = SignedPublicationState();
    // The sequence is kept as text: it may use all 64 bits.
    const std::string sequence = Text(kOriginalSetup, kSignedSequence, "");
    const std::string identity = Text(kOriginalSetup, kSignedInfoSha256, "");
    const std::string expires = Text(kOriginalSetup, kSignedExpires, "");
    if (!sequence.empty()) {
        if (sequence.size() > 20 || sequence.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        try {
            state->sequence = std::stoull(sequence);
        } catch (const std::exception&) {
            return false;
        }
    }
    if (!identity.empty() && !IsHexDigits(identity, 64)) return false;
    state->publicationSha256 = SUB::Lower(identity);
    if (!expires.empty()) {
        state->expiresUtc = SUB::ToInt64(expires, -1);
        if (state->expiresUtc < 0 || std::to_string(state->expiresUtc) != expires) return false;
    }
    return true;
}

bool TOriginalSettings::SetSignedPublication(const SignedPublicationState& state) {
    const std::string path = filePath_();
    const std::vector<std::pair<std::string, std::string>> values = {
        {std::string(kSignedSequence), std::to_string(state.sequence)},
        {std::string(kSignedInfoSha256), SUB::Lower(state.publicationSha256)},
        {std::string(kSignedExpires), std::to_string(state.expiresUtc)},
    };
    if (!store_.WriteStrings(path, kOriginalSetup, values)) return false;
    for (const auto& [key, text] : values) {
        if (store_.ReadString(path, kOriginalSetup, key, "") != text) return false;
    }
    return true;
}

int64_t TOriginalSettings::ExpiryNoticeLast() { return Int(kSignedExpiryNotice); }

bool TOriginalSettings::SetExpiryNoticeLast(int64_t utcSeconds) {
    return SetInt(kSignedExpiryNotice, utcSeconds);
}

int64_t TOriginalSettings::DeltaFailedVersion() { return Int("DeltaFailedVersion"); }

bool TOriginalSettings::SetDeltaFailedVersion(int64_t version) {
    return SetInt("DeltaFailedVersion", version);
}

std::string TOriginalSettings::InstallId() { return Text("OriginalSetup", "InstallId", ""); }

bool TOriginalSettings::SetInstallId(const std::string& id) {
    return store_.WriteString(filePath_(), "OriginalSetup", "InstallId", id);
}

std::string TOriginalSettings::ProgramName() { return Text(kOriginalSetup, "ProgramName", ""); }

std::string TOriginalSettings::TargetDir() { return Text(kDirectories, "TargetDir", ""); }
std::string TOriginalSettings::SharedDir() { return Text(kDirectories, "SharedDir", ""); }
std::string TOriginalSettings::AuxiliaryDir() { return Text(kDirectories, "AuxiliaryDir", ""); }

std::string TOriginalSettings::StartUpLink() { return Text(kUnInstall, "StartUpLink", ""); }
std::string TOriginalSettings::CheckforNewUpdateLink() {
    return Text(kUnInstall, "CheckforNewUpdateLink", "");
}

std::string TOriginalSettings::BtnText() { return Text(kMsgBox, "BtnText", kStdButtonCaptions); }
std::string TOriginalSettings::Error() { return Text(kMsgBox, "Error", "Error"); }
std::string TOriginalSettings::Confirm() { return Text(kMsgBox, "Confirm", "Confirm"); }
std::string TOriginalSettings::Attention() { return Text(kMsgBox, "Attention", "Attention"); }
int64_t TOriginalSettings::CharSet() {
    return ReadProfileInt(store_, filePath_(), kMsgBox, "CharSet", 0);
}
std::string TOriginalSettings::FontName() { return Text(kMsgBox, "FontName", "Tahoma"); }
int64_t TOriginalSettings::FontSize() {
    return ReadProfileInt(store_, filePath_(), kMsgBox, "FontSize", 8);
}

std::string TOriginalSettings::AutoUpdate(std::string_view key, std::string_view fallback) {
    return Text(kAutoUpdate, key, fallback);
}

}  // namespace pd
