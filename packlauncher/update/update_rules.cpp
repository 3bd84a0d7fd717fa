#include "packlauncher/update/update_rules.h"

#include "packlauncher/signing/sha256.h"
#include "packlauncher/support/number_text.h"
#include "packlauncher/support/sub.h"

namespace pd {

int32_t RolloutGroup(std::string_view installId) {
    const Sha256Digest digest = Sha256Of(installId);
    const uint32_t head = (static_cast<uint32_t>(digest[0]) << 24) |
                          (static_cast<uint32_t>(digest[1]) << 16) |
                          (static_cast<uint32_t>(digest[2]) << 8) | digest[3];
    return static_cast<int32_t>(head % kRolloutGroups);
}

int64_t RolloutDueUtc(int64_t startUtc, int64_t days, int32_t group) {
    return startUtc + group * days * 86400 / kRolloutGroups;
}

namespace {

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Element n of this list is the text of probe result n.
constexpr std::string_view kProbeTexts =
    "|Error downloading .INFO file|Error reading .ORIGINAL file|Too early for retesting|"
    "New version is not higher then old version|\"Valid for version\" mismatch|"
    "Download file size error|OK|";

}  // namespace

std::string TestModeDateText(int32_t year, int32_t month, int32_t day) {
    if (month < 1 || month > 12) return "";
    return ZeroPadded(day, 2) + "-" + kMonths[month - 1] + "-" + ZeroPadded(year, 4);
}

bool TestModeIsOn(std::string_view testMode, std::string_view testModeDate,
                  std::string_view todayText) {
    return testMode == "1" && !todayText.empty() && testModeDate == todayText;
}

bool TestModeCache::Get(bool force, uint32_t nowTick, const std::function<TestModeValues()>& read) {
    if (!force && read_ && nowTick - lastReadTick_ < kTestModeCacheMs) return on_;
    const TestModeValues values = read();
    on_ = TestModeIsOn(values.testMode, values.testModeDate, values.today);
    url_ = values.testModeUrl;
    read_ = true;
    lastReadTick_ = nowTick;
    return on_;
}

int32_t ShotTimeStatus(const ShotTimeInputs& in) {
    if (!in.autoUpdateEnabled && !in.forceProbe) return 0;
    const int64_t interval = in.testMode ? kTestModeProbeSeconds : in.probeSecondsInterval;
    int32_t result = in.now >= in.probeSecondsLast + interval ? 1 : 0;
    if (in.probeSecondsInterval == 0 && result == 1) result = 2;
    if (in.probeSecondsInterval == -1) result = 0;
    if (in.forceProbe) result = 1;
    return result;
}

bool ReAskDue(int64_t now, int64_t reAskSecondsLast, int64_t reAskSecondsInterval) {
    return reAskSecondsInterval > 0 && now > reAskSecondsLast + reAskSecondsInterval;
}

bool IsValidForVersion(std::string_view validVersions, int64_t versionOriginal) {
    if (validVersions.empty()) return true;
    const std::string list = "," + std::string(validVersions) + ",";
    return list.find("," + std::to_string(versionOriginal) + ",") != std::string::npos;
}

// Both sizes are counts of bytes: a negative one (a missing file, a size that
// could not be read, a number no file has) never matches. The difference of
// two non-negative sizes cannot overflow.
bool SizeWithinTolerance(int64_t actual, int64_t expected) {
    if (actual < 0 || expected < 0) return false;
    const int64_t difference = actual > expected ? actual - expected : expected - actual;
    return difference < kSizeTolerance;
}

std::string ProbeResultText(int32_t value) { return SUB::Item(kProbeTexts, value); }

int32_t ProbeResultValue(const ProbeFacts& facts) {
    if (!facts.infoDownloaded) return 0;
    if (facts.versionOriginal <= 0) return 1;
    if (facts.infoStamp == facts.originalStamp && !facts.reAskDue && !facts.checkNow) return 2;
    if (facts.versionNew <= facts.versionOriginal) return 3;
    if (!facts.validForVersion) return 4;
    if (!facts.sizeMatches || !facts.sizeMatches()) return 5;
    return kProbeOk;
}

std::string LastPathElement(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

bool IsDriveOrShare(std::string_view source) {
    return (source.size() >= 2 && source[1] == ':') || source.substr(0, 2) == "\\\\";
}

bool IsWebAddress(std::string_view address) {
    for (std::string_view scheme : {"http:", "https:"}) {
        if (SUB::SameText(address.substr(0, scheme.size()), scheme)) return true;
    }
    return false;
}

std::string WithProgramName(std::string_view text, std::string_view programName) {
    return SUB::ReplaceAll(text, "PROG_NAME", programName);
}

std::string CheckNowQuestion(std::string_view s22, std::string_view s23, std::string_view s24,
                             std::string_view base, bool testMode, std::string_view programName) {
    const bool localDrive = base.size() < 2 || base[1] == ':';
    std::string question(s22);
    if (!localDrive) question += s23;
    question += s24;
    if (testMode) question += kTestModeNote;
    return WithProgramName(question, programName);
}

std::string DownloadFailureText(bool aborted, std::string_view source, std::string_view s3,
                                std::string_view s4, std::string_view s5) {
    if (aborted) return std::string(s3);
    return std::string(source) + "<P><P>" + std::string(IsDriveOrShare(source) ? s4 : s5);
}

std::string UpdateDownloadQuestion(const DownloadQuestionTexts& texts, bool confirmInstall,
                                   bool forced, std::string_view programName) {
    std::string second;
    if (forced) {
        second = confirmInstall ? texts.s19 : texts.s18;
    } else {
        second = confirmInstall ? texts.s13 : texts.s12;
    }
    return WithProgramName(texts.s11 + second, programName);
}

ShutDownMethod ParseShutDownMethod(std::string_view text) {
    if (text == "Issue a Message Box") return ShutDownMethod::MessageBox;
    if (text == "Using WM_CLOSE") return ShutDownMethod::CloseMessage;
    if (text == "Using WM_QUIT") return ShutDownMethod::QuitMessage;
    if (text == "Using Terminate Process") return ShutDownMethod::Terminate;
    if (text == "Don't Shut Down") return ShutDownMethod::DontShutDown;
    return ShutDownMethod::WaitOnly;
}

std::string AgentRestartArguments(std::string_view transientStateText) {
    return " /_ZZ=99 /WAIT=10 /TRANSIENT=" + std::string(transientStateText);
}

}  // namespace pd
