// The listing method by Windows version.
#include "packlauncher/process/process_method.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

// The first version field is false for the two ToolHelp rows, and those rows use ToolHelp for both
// lookup and running check. Among the other rows, 6.2 and later use Tasklist lookup while earlier
// ones use ProcessStatusPaths. Their running check is WindowRecords except at 5.1, which uses
// ProcessStatusBaseNames.
TEST(ProcessMethodTest, ChoosesByVersion) {
    struct Case {
        WindowsVersion version;
        ProcessLookup lookup;
        RunningCheck running;
    };
    const Case cases[] = {
        {{false, 4, 10}, ProcessLookup::ToolHelp, RunningCheck::ToolHelp},  // 98
        {{false, 4, 90}, ProcessLookup::ToolHelp, RunningCheck::ToolHelp},  // Me
        {{true, 5, 0}, ProcessLookup::ProcessStatusPaths, RunningCheck::WindowRecords},
        {{true, 5, 1}, ProcessLookup::ProcessStatusPaths, RunningCheck::ProcessStatusBaseNames},
        {{true, 5, 2}, ProcessLookup::ProcessStatusPaths, RunningCheck::WindowRecords},
        {{true, 6, 1}, ProcessLookup::ProcessStatusPaths, RunningCheck::WindowRecords},
        {{true, 6, 2}, ProcessLookup::Tasklist, RunningCheck::WindowRecords},
        {{true, 6, 3}, ProcessLookup::Tasklist, RunningCheck::WindowRecords},
        {{true, 10, 0}, ProcessLookup::Tasklist, RunningCheck::WindowRecords},
    };
    for (const Case& c : cases) {
        const ProcessMethods methods = ChooseProcessMethods(c.version);
        // Streaming major.minor names the failing row, since the table holds several versions.
        EXPECT_EQ(methods.lookup, c.lookup) << c.version.major << "." << c.version.minor;
        EXPECT_EQ(methods.running, c.running) << c.version.major << "." << c.version.minor;
    }
}

}  // namespace
}  // namespace pd
