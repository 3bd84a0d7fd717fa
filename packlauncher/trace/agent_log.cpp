/*
 * Builds agent log file names and lines, and writes one line per call through the log object. At
 * each write the log asks its environment for the time, the separators and the thread id, formats
 * them with its prefix, and appends the line to the file named by its path.
 */
#include "packlauncher/trace/agent_log.h"
#include "packlauncher/support/number_text.h"

#include <utility>

#include "packlauncher/trace/zy_debug_forwarder.h"

namespace pd {

namespace {

// The colon ends the folder too, so "C:agent.exe" gives the folder "C:".
bool IsPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string TwoDigits(int32_t value) { return ZeroPadded(value, 2); }

}  // namespace

std::string AgentLogFileName(std::string_view exePath) {
    size_t nameStart = exePath.size();
    while (nameStart > 0 && !IsPathDelimiter(exePath[nameStart - 1])) --nameStart;
    const std::string_view folder = exePath.substr(0, nameStart);
    std::string_view name = exePath.substr(nameStart);
    // The dot is searched only in the file name, so "C:\a.b\Agent.exe" gives folder "C:\a.b\" and
    // name "Agent".
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);

    std::string result(folder);
    // A case-sensitive test: "X_Agent" and "Agent" share "X_Agent.log", but "x_agent" becomes
    // "X_x_agent.log".
    if (name.substr(0, 2) != "X_") result += "X_";
    result.append(name).append(".log");
    return result;
}

std::string FormatAgentLogLine(const AgentLogStamp& stamp, const AgentLogSeparators& separators,
                               uint32_t threadId, std::string_view prefix, std::string_view text) {
    // Only the last two digits of the year are kept; day 5 and month 3 with "/" start the line
    // with "05/03/".
    std::string line = TwoDigits(stamp.day) + separators.date + TwoDigits(stamp.month) +
                       separators.date + TwoDigits(stamp.year % 100) + " " + TwoDigits(stamp.hour) +
                       separators.time + TwoDigits(stamp.minute) + separators.time +
                       TwoDigits(stamp.second) + " ";
    line.append(SpacePadded(threadId, 5)).append(prefix).append(text).append("\r\n");
    return line;
}

TAgentLog::TAgentLog(AgentLogEnvironment& environment) : environment_(environment) {}

void TAgentLog::Write(std::string_view text) {
    // With no file name, which happens when the executable's path could not be read, a log that is
    // on still writes nothing.
    if (!on_ || file_.empty()) return;
    const std::string line = FormatAgentLogLine(environment_.Now(), environment_.Separators(),
                                                environment_.ThreadId(), prefix_, text);
    AppendToFile(file_, line);
}

}  // namespace pd
