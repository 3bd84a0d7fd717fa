// The decisions of the update cycle that need no system: the test mode's day
// rule, when a probe is due, the chain of tests before an action, and the
// texts the agent builds for its questions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pd {

// Phased rollouts: installations fall into seven groups by their install id;
// group g may take a publication from its start plus g x days / 7 on.
inline constexpr int32_t kRolloutGroups = 7;
int32_t RolloutGroup(std::string_view installId);
int64_t RolloutDueUtc(int64_t startUtc, int64_t days, int32_t group);

// The test mode's registry key and values.
inline constexpr std::string_view kTestModeKey =
    "HKEY_CURRENT_USER\\Software\\Velantis\\Instally\\AutoUpdate";

// A date as the test mode writes it: "13-DEC-2026".
std::string TestModeDateText(int32_t year, int32_t month, int32_t day);

// On when TestMode is "1" and TestModeDate is today's date text.
bool TestModeIsOn(std::string_view testMode, std::string_view testModeDate,
                  std::string_view todayText);

// The registry is read again only after this long, unless a read is forced.
inline constexpr uint32_t kTestModeCacheMs = 30000;

struct TestModeValues {
    std::string testMode;  // "0" when missing
    std::string testModeDate;
    std::string testModeUrl;
    std::string today;  // today's date text
};

// The cached test mode of the agent.
class TestModeCache {
public:
    // The cached value unless `force` or kTestModeCacheMs have passed since the
    // last read (ticks in milliseconds, wrapping); otherwise reads afresh.
    bool Get(bool force, uint32_t nowTick, const std::function<TestModeValues()>& read);
    bool On() const { return on_; }
    const std::string& Url() const { return url_; }

private:
    bool on_ = false;
    std::string url_;
    bool read_ = false;
    uint32_t lastReadTick_ = 0;
};

// GetShotTimeStatus: 0 no probe, 1 probe, 2 probe once (zero interval).
struct ShotTimeInputs {
    bool autoUpdateEnabled = true;
    bool forceProbe = false;
    bool testMode = false;
    int64_t probeSecondsInterval = 0;
    int64_t probeSecondsLast = 0;
    int64_t now = 0;
};
int32_t ShotTimeStatus(const ShotTimeInputs& in);
// The probe interval while test mode is on.
inline constexpr int64_t kTestModeProbeSeconds = 5;

// now > last + interval, and interval > 0.
bool ReAskDue(int64_t now, int64_t reAskSecondsLast, int64_t reAskSecondsInterval);

// True for an empty list, else when "," + version + "," occurs in
// "," + list + "," (exact text: a space stays part of its element).
bool IsValidForVersion(std::string_view validVersions, int64_t versionOriginal);

// The announced and the real size differ by less than 100 bytes; false when
// either is negative (-1: the file is missing or its size unknown).
bool SizeWithinTolerance(int64_t actual, int64_t expected);
// A downloaded file's size may differ from the announced one by less than this.
inline constexpr int64_t kSizeTolerance = 100;

// The probe result of GetOkToPerformAU.
inline constexpr int32_t kProbeOk = 6;
std::string ProbeResultText(int32_t value);

struct ProbeFacts {
    bool infoDownloaded = false;
    int64_t versionOriginal = 0;
    int64_t infoStamp = 0;
    int64_t originalStamp = 0;
    bool reAskDue = false;
    bool checkNow = false;
    int64_t versionNew = 0;
    bool validForVersion = false;
    // Asked only when every other test passed (it may ask the server).
    std::function<bool()> sizeMatches;
};
// The value climbs while each test passes: 0 ... 6 (kProbeOk).
int32_t ProbeResultValue(const ProbeFacts& facts);

// The last path element of a name ("/" and "\" alike).
std::string LastPathElement(std::string_view name);

// A drive path ("C:...") or a network path ("\\..."): a source that is a file,
// never an internet address.
bool IsDriveOrShare(std::string_view source);

// An address of the web: its scheme is "http:" or "https:" (case ignored).
bool IsWebAddress(std::string_view address);

// Every "PROG_NAME" replaced by `programName`.
std::string WithProgramName(std::string_view text, std::string_view programName);

// The check-now question: s22 + s23 + s24 + the test-mode note, "PROG_NAME"
// replaced; s23 is dropped for a local drive (base shorter than two characters
// or with ":" second), the note when test mode is off.
inline constexpr std::string_view kTestModeNote =
    "<P><P><T><B>PLEASE NOTE</B> - You are now running in <B>Test Mode</B>!";
std::string CheckNowQuestion(std::string_view s22, std::string_view s23, std::string_view s24,
                             std::string_view base, bool testMode, std::string_view programName);

// What a failed package or inform download tells the user when download
// confirmation is configured: s3 after an abort; the source and s4 for a drive
// or share; the source and s5 otherwise.
std::string DownloadFailureText(bool aborted, std::string_view source, std::string_view s3,
                                std::string_view s4, std::string_view s5);

// The download question: s11 + (s13 with an install question to come, else
// s12), or s19 / s18 in their place when the download is forced; "PROG_NAME"
// replaced.
struct DownloadQuestionTexts {
    std::string s11, s12, s13, s18, s19;
};
std::string UpdateDownloadQuestion(const DownloadQuestionTexts& texts, bool confirmInstall,
                                   bool forced, std::string_view programName);

// The ways of ending the running program (ShutDownMethod, exact text).
enum class ShutDownMethod {
    MessageBox,    // "Issue a Message Box"
    CloseMessage,  // "Using WM_CLOSE"
    QuitMessage,   // "Using WM_QUIT"
    Terminate,     // "Using Terminate Process"
    DontShutDown,  // "Don't Shut Down"
    WaitOnly,      // anything else: only wait
};
ShutDownMethod ParseShutDownMethod(std::string_view text);

// How long a program is given to end after the shutdown request, checked
// every 100 ms. A plain one-window program can take several seconds to be
// gone after WM_CLOSE; one that has not ended after this long is left
// running and is not started again.
inline constexpr uint32_t kShutdownWaitMs = 30000;

// The plain agent's command line that restarts the working agent:
// agent folder + "\" + agent name + " /_ZZ=99 /WAIT=10 /TRANSIENT=" + state.
std::string AgentRestartArguments(std::string_view transientStateText);

}  // namespace pd
