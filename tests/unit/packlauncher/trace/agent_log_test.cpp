// The agent log: its file name, the shape of a line, and a file that is only
// ever appended to, one line at a time, and only when the log is on.
#include "packlauncher/trace/agent_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "trace_test_support.h"

namespace pd {
namespace {

using testing::ScratchFile;

TEST(AgentLogFileName, PlainAgentAndWorkingCopyShareOneFile) {
    const struct {
        const char* exePath;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\Shop\\ShopAgent.exe", "C:\\Program Files\\Shop\\X_ShopAgent.log"},
        {"C:\\Program Files\\Shop\\X_ShopAgent.exe", "C:\\Program Files\\Shop\\X_ShopAgent.log"},
        // The "X_" test is case-sensitive.
        {"C:\\Shop\\x_ShopAgent.exe", "C:\\Shop\\X_x_ShopAgent.log"},
        // Only the last extension goes; a dot in a folder name is no extension.
        {"C:\\Shop\\agent.v2.exe", "C:\\Shop\\X_agent.v2.log"},
        {"C:\\Shop.d\\agent", "C:\\Shop.d\\X_agent.log"},
        {"D:agent.exe", "D:X_agent.log"},
        {"agent.exe", "X_agent.log"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, AgentLogFileName(c.exePath)) << c.exePath;
    }
}

TEST(AgentLogLine, DateTimeThreadPrefixTextAndCrLf) {
    const struct {
        AgentLogStamp stamp;
        AgentLogSeparators separators;
        uint32_t thread;
        const char* prefix;
        const char* text;
        const char* expected;
    } cases[] = {
        {{2024, 3, 5, 14, 2, 9},
         {"/", ":"},
         412,
         "   ",
         "=== START === C:\\a.exe",
         "05/03/24 14:02:09   412   === START === C:\\a.exe\r\n"},
        {{2000, 12, 31, 0, 0, 0},
         {".", "."},
         7,
         " X ",
         "Wait 5 SEC",
         "31.12.00 00.00.00     7 X Wait 5 SEC\r\n"},
        // A thread id wider than five characters is written whole.
        {{2019, 1, 1, 23, 59, 59},
         {"-", ":"},
         1234567,
         "   ",
         "",
         "01-01-19 23:59:59 1234567   \r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected,
                  FormatAgentLogLine(c.stamp, c.separators, c.thread, c.prefix, c.text));
    }
}

class FixedEnvironment : public AgentLogEnvironment {
public:
    AgentLogStamp Now() override { return {2024, 6, 1, 8, 30, 0}; }
    AgentLogSeparators Separators() override { return {}; }
    uint32_t ThreadId() override { return 99; }
};

TEST(TAgentLog, WritesNothingWhileOff) {
    ScratchFile file("X_off.log");
    FixedEnvironment environment;
    TAgentLog log(environment);
    log.SetFile(file.Path());

    log.Write("=== START ===");

    EXPECT_FALSE(file.Exists());
}

TEST(TAgentLog, AppendsOneLinePerEntryAfterWhatIsThere) {
    ScratchFile file("X_on.log");
    file.Write("from the plain agent\r\n");
    FixedEnvironment environment;
    TAgentLog log(environment);
    log.SetFile(file.Path());
    log.SetOn(true);

    log.Write("");
    log.SetPrefix(kAgentLogWorkingCopyPrefix);
    log.Write("CheckTestMode");

    EXPECT_EQ(
        "from the plain agent\r\n"
        "01/06/24 08:30:00    99   \r\n"
        "01/06/24 08:30:00    99 X CheckTestMode\r\n",
        file.Read());
}

TEST(TAgentLog, FileIsClosedAfterEveryLine) {
    ScratchFile file("X_closed.log");
    FixedEnvironment environment;
    TAgentLog log(environment);
    log.SetFile(file.Path());
    log.SetOn(true);

    log.Write("one");
    // Removing works only when nobody holds the file open (on Windows).
    ASSERT_EQ(0, std::remove(file.Path().c_str()));
    log.Write("two");

    EXPECT_EQ("01/06/24 08:30:00    99   two\r\n", file.Read());
}

}  // namespace
}  // namespace pd
