// The agent log: a plain text file beside the update agent that records its
// start, decisions and hand-overs, one time-stamped line per entry. The plain
// agent and its "X_" working copy share one file. The file is opened, written at
// its end and closed for every line; nothing is ever reported to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace pd {

struct AgentLogStamp {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

// The user's date and time separators, as the locale gives them.
struct AgentLogSeparators {
    std::string date = "/";
    std::string time = ":";
};

// What a log line needs from the system: the local time, the locale's
// separators and the writing thread.
class AgentLogEnvironment {
public:
    virtual ~AgentLogEnvironment() = default;
    virtual AgentLogStamp Now() = 0;
    virtual AgentLogSeparators Separators() = 0;
    virtual uint32_t ThreadId() = 0;
};

inline constexpr char kAgentLogPlainPrefix[] = "   ";
inline constexpr char kAgentLogWorkingCopyPrefix[] = " X ";

// The executable's folder, then its file name with "X_" put in front unless it
// already starts with "X_" (case-sensitive), its extension replaced by ".log".
std::string AgentLogFileName(std::string_view exePath);

// "dd/mm/yy HH:NN:SS" with the given separators, a space, the thread id
// right-aligned in five characters, the prefix, the text and CR LF.
std::string FormatAgentLogLine(const AgentLogStamp& stamp, const AgentLogSeparators& separators,
                               uint32_t threadId, std::string_view prefix, std::string_view text);

class TAgentLog {
public:
    explicit TAgentLog(AgentLogEnvironment& environment);

    // Off (the default) makes Write do nothing.
    void SetOn(bool on) { on_ = on; }
    bool IsOn() const { return on_; }
    void SetFile(std::string path) { file_ = std::move(path); }
    const std::string& File() const { return file_; }
    void SetPrefix(std::string_view prefix) { prefix_ = prefix; }

    // Appends one line when on.
    void Write(std::string_view text);

private:
    AgentLogEnvironment& environment_;
    bool on_ = false;
    std::string file_;
    std::string prefix_ = kAgentLogPlainPrefix;
};

}  // namespace pd
