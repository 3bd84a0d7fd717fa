/*
 * Supplies the Windows side of the agent log: the local time, the user's locale separators, the
 * thread id, and one log per process that is created on its first use. Every free function here
 * reaches that same log. Switching the log on names its file from this executable's path when it
 * has no name yet, and writes made while it is off do nothing.
 */
#include "packlauncher/trace/agent_log_win.h"

#include <windows.h>

#include "packlauncher/support/local_time_win.h"

namespace pd {

namespace {

std::string LocaleText(LCTYPE item, const char* fallback) {
    char text[16] = {};
    // The count includes the terminating null, so 1 means an empty separator and 0 means failure;
    // a separator too long for the 16-byte buffer also falls back.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof text) <= 1) return fallback;
    return text;
}

TAgentLog& ProgramAgentLog() {
    // The environment is declared first, so it exists before the log that keeps a reference to it.
    static WinAgentLogEnvironment environment;
    static TAgentLog log(environment);
    return log;
}

}  // namespace

AgentLogStamp WinAgentLogEnvironment::Now() {
    const LocalTime now = LocalTimeNow();
    AgentLogStamp stamp;
    stamp.year = now.year;
    stamp.month = now.month;
    stamp.day = now.day;
    stamp.hour = now.hour;
    stamp.minute = now.minute;
    stamp.second = now.second;
    return stamp;
}

AgentLogSeparators WinAgentLogEnvironment::Separators() {
    AgentLogSeparators separators;
    separators.date = LocaleText(LOCALE_SDATE, "/");
    separators.time = LocaleText(LOCALE_STIME, ":");
    return separators;
}

uint32_t WinAgentLogEnvironment::ThreadId() { return GetCurrentThreadId(); }

std::string AgentLogFileForThisProgram() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Both 0 (failure) and MAX_PATH (a cut path) give an empty name, so nothing is written.
    if (length == 0 || length >= MAX_PATH) return {};
    return AgentLogFileName(std::string_view(path, length));
}

void SetAgentLogOn(bool on) {
    TAgentLog& log = ProgramAgentLog();
    // The name is taken only once; switching off keeps it, and an empty name is looked up again at
    // the next switch-on.
    if (on && log.File().empty()) log.SetFile(AgentLogFileForThisProgram());
    log.SetOn(on);
}

void AgentLog(std::string_view text) { ProgramAgentLog().Write(text); }

void SetAgentLogPrefix(std::string_view prefix) { ProgramAgentLog().SetPrefix(prefix); }

}  // namespace pd
