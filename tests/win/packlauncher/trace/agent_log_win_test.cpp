// The program's agent log under Windows: named after this executable, lines
// stamped with the local time, the locale's separators and the thread id.
#include "packlauncher/trace/agent_log_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "trace_win_support.h"

namespace pd {
namespace {

using testing::ReadWholeFile;
using testing::ScratchPath;

std::string ThisExeFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

TEST(WinAgentLog, FileSitsBesideTheExecutableWithTheXPrefix) {
    EXPECT_EQ(ThisExeFolder() + "X_stub_trace_win_tests.log", AgentLogFileForThisProgram());
}

std::string DateOf(const SYSTEMTIME& time, const std::string& separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u%s%02u%s%02u", time.wDay, separator.c_str(), time.wMonth,
                  separator.c_str(), time.wYear % 100u);
    return text;
}

TEST(WinAgentLog, LineCarriesLocalDateLocaleSeparatorsAndThreadId) {
    const std::string path = ScratchPath("X_agent.log");
    DeleteFileA(path.c_str());
    WinAgentLogEnvironment environment;
    TAgentLog log(environment);
    log.SetFile(path);
    log.SetOn(true);

    SYSTEMTIME before = {};
    GetLocalTime(&before);
    log.Write("=== START ===");
    SYSTEMTIME after = {};
    GetLocalTime(&after);
    const std::string line = ReadWholeFile(path);
    DeleteFileA(path.c_str());

    const AgentLogSeparators separators = environment.Separators();
    ASSERT_FALSE(separators.date.empty());
    ASSERT_FALSE(separators.time.empty());
    const std::string date = line.substr(0, 6 + 2 * separators.date.size());
    EXPECT_TRUE(date == DateOf(before, separators.date) || date == DateOf(after, separators.date))
        << line;
    // " HH:NN:SS " follows the date; then the thread id in five characters.
    const size_t timeStart = date.size() + 1;
    EXPECT_EQ(separators.time, line.substr(timeStart + 2, separators.time.size())) << line;
    char thread[16];
    std::snprintf(thread, sizeof thread, "%5lu", GetCurrentThreadId());
    const size_t threadStart = timeStart + 6 + 2 * separators.time.size() + 1;
    EXPECT_EQ(std::string(thread) + "   === START ===\r\n", line.substr(threadStart)) << line;
}

TEST(WinAgentLog, ProgramLogWritesOnlyWhenSwitchedOn) {
    const std::string path = AgentLogFileForThisProgram();
    DeleteFileA(path.c_str());

    AgentLog("while off");
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));

    SetAgentLogOn(true);
    SetAgentLogPrefix(kAgentLogWorkingCopyPrefix);
    AgentLog("HandleParamOK() --- Start");
    SetAgentLogOn(false);
    AgentLog("off again");
    SetAgentLogPrefix(kAgentLogPlainPrefix);

    const std::string text = ReadWholeFile(path);
    DeleteFileA(path.c_str());
    const std::string ending = " X HandleParamOK() --- Start\r\n";
    ASSERT_GE(text.size(), ending.size()) << text;
    EXPECT_EQ(ending, text.substr(text.size() - ending.size())) << text;
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
}

}  // namespace
}  // namespace pd
