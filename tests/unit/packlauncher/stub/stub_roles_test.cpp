#include "packlauncher/stub/stub_roles.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

struct RoleCase {
    const char* name;
    const char* exePath;
    const char* agentName;
    bool agent;
    bool spanCd;
    int64_t level;
    StubRole role;
    const char* className;
};

TEST(ChooseRole, TakesTheFirstMatchingRole) {
    const RoleCase cases[] = {
        {"plain agent", "C:\\App\\Agent.exe", " agent.EXE ", true, false, 1, StubRole::PlainAgent,
         ".AutoUpdate.Agent"},
        {"working copy", "C:\\App\\X_agent.exe", "agent.exe", true, false, 1,
         StubRole::WorkingAgent, ".AutoUpdate.X_agent"},
        {"agent flag, other name", "C:\\App\\setup.exe", "agent.exe", true, false, 1,
         StubRole::Setup, ".AutoUpdate.setup"},
        {"agent name without the flag", "C:\\App\\agent.exe", "agent.exe", false, false, 1,
         StubRole::Setup, "C:\\App\\agent.exe"},
        {"span CD, level 1", "D:\\setup.exe", "", false, true, 1, StubRole::SpanCdFirstLevel,
         "D:\\setup.exe"},
        {"span CD, level 2", "C:\\T\\Y_setup.exe", "", false, true, 2, StubRole::Setup,
         "C:\\T\\Y_setup.exe"},
        {"plain setup", "C:\\Down\\setup.exe", "", false, false, 1, StubRole::Setup,
         "C:\\Down\\setup.exe"},
    };
    for (const RoleCase& c : cases) {
        RoleFacts facts;
        facts.exePath = c.exePath;
        facts.agentName = c.agentName;
        facts.thisIsAutoUpdateProg = c.agent;
        facts.spanCdFlag = c.spanCd;
        facts.spanCdLevel = c.level;
        EXPECT_EQ(c.role, ChooseRole(facts)) << c.name;
        EXPECT_EQ(c.className, StubClassNameFor(facts)) << c.name;
    }
}

// A setup's path may have 259 characters, a window class name 255: a longer
// path gets a class of its own that fits, the same for the same path in
// other capitals, another for another path.
TEST(StubClassNameFor, APathTooLongForAWindowClassStillGetsAClassOfItsOwn) {
    const auto classFor = [](const std::string& path) {
        RoleFacts facts;
        facts.exePath = path;
        return StubClassNameFor(facts);
    };
    const std::string tail = "\\" + std::string(230, 'x') + "\\setup.exe";
    const std::string fits = "C:" + std::string(255 - 2 - tail.size(), 'a') + tail;
    ASSERT_EQ(fits.size(), 255u);
    EXPECT_EQ(classFor(fits), fits);
    const std::string longest = "C:\\" + std::string(259 - 3 - tail.size(), 'a') + tail;
    const std::string fitted = classFor(longest);
    EXPECT_EQ(fitted.size(), 255u);
    EXPECT_EQ(fitted[0], '~');
    EXPECT_EQ(fitted.substr(fitted.size() - tail.size()), tail);
    std::string capitals = longest;
    capitals[3] = 'A';
    EXPECT_EQ(classFor(capitals), fitted);
    std::string other = longest;
    other[3] = 'b';
    EXPECT_NE(classFor(other), fitted);
}

// The user's own /SpanCdLvl= comes first on the copy's command line and wins
// over the launcher's: the copy is known by its place, not by its level.
TEST(StubRoles, OnlyTheLauncherRelaunchesAndOnlyItsCopyDeletesItself) {
    struct Case {
        const char* name;
        bool spanCd;
        int64_t level;
        bool copy;
        bool relaunches;
        bool deletesItself;
    };
    const Case cases[] = {
        {"launcher", true, 1, false, true, false},
        {"copy", true, 2, true, false, true},
        {"copy, user's level 1 first", true, 1, true, false, true},
        {"launcher started with level 2", true, 2, false, false, false},
        {"plain setup with level 2", false, 2, false, false, false},
        {"plain setup named like a copy", false, 2, true, false, false},
    };
    for (const Case& c : cases) {
        RoleFacts facts;
        facts.exePath = "C:\\T\\SETUP_1\\Y_setup.exe";
        facts.spanCdFlag = c.spanCd;
        facts.spanCdLevel = c.level;
        facts.spanCdCopy = c.copy;
        EXPECT_EQ(c.relaunches, IsSpanCdFirstLevel(facts)) << c.name;
        EXPECT_EQ(c.relaunches ? StubRole::SpanCdFirstLevel : StubRole::Setup, ChooseRole(facts))
            << c.name;
        EXPECT_EQ(c.deletesItself, DeletesItselfAfterSetup(facts)) << c.name;
    }
}

TEST(StubRoles, SpanCdCopyPath) {
    struct Case {
        const char* exe;
        const char* temp;
        bool copy;
    };
    const Case cases[] = {
        {"C:\\Users\\a\\Temp\\SETUP_123\\Y_setup.exe", "C:\\Users\\a\\Temp", true},
        {"C:\\Users\\a\\Temp\\SETUP_123\\Y_setup.exe", "C:\\Users\\a\\Temp\\", true},
        {"c:\\users\\A\\TEMP\\setup_1\\y_Setup.exe", "C:\\Users\\a\\Temp", true},
        {"C:\\Users\\a\\Temp\\SETUP_1\\setup.exe", "C:\\Users\\a\\Temp", false},
        {"C:\\Users\\a\\Temp\\Y_setup.exe", "C:\\Users\\a\\Temp", false},
        {"C:\\Users\\a\\Temp\\x\\SETUP_1\\Y_setup.exe", "C:\\Users\\a\\Temp", false},
        {"D:\\SETUP_1\\Y_setup.exe", "C:\\Users\\a\\Temp", false},
        {"D:\\Media\\Y_setup.exe", "C:\\Users\\a\\Temp", false},
        {"C:\\Users\\a\\Temp\\SETUP_1\\Y_", "C:\\Users\\a\\Temp", false},
        {"\\SETUP_1\\Y_setup.exe", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.copy, IsSpanCdCopyPath(c.exe, c.temp)) << c.exe;
}

TEST(StubRoles, WorkingCopyNamesAndOptions) {
    EXPECT_EQ(".AutoUpdate.X_my.agent", X_ExeClassName("my.agent.exe"));
    EXPECT_EQ("C:\\My App\\X_agent.exe", X_ExePath("C:\\My App\\agent.exe"));
    EXPECT_EQ(" /TRANSIENTx=|1|2| /SleepX=5", X_ExeOptions("|1|2|", "5"));
    EXPECT_EQ(" /SleepX=5", X_ExeOptions("", "5"));
    EXPECT_EQ("", X_ExeOptions("", ""));
}

TEST(StubRoles, SpanCdRelaunch) {
    EXPECT_EQ("C:\\Temp\\SETUP_1\\Y_setup.exe", Y_ExePath("C:\\Temp\\SETUP_1", "D:\\setup.exe"));
    EXPECT_EQ(
        "/hide /SpanCdLvl=2 /SpanDiskFName1=\"D:\\setup.exe.001\" /OriginExe=\"D:\\setup.exe\"",
        SpanCdRelaunchOptions("/hide", "D:\\setup.exe"));
    EXPECT_EQ("/SpanCdLvl=2 /SpanDiskFName1=\"D:\\s.exe.001\" /OriginExe=\"D:\\s.exe\"",
              SpanCdRelaunchOptions("", "D:\\s.exe"));
}

TEST(StubRoles, WmMsgValue) {
    const ListenerAddress address = ParseWmMsgValue("4660:49153");
    EXPECT_EQ(4660, address.window);
    EXPECT_EQ(49153, address.message);
    const ListenerAddress broken = ParseWmMsgValue("x:12");
    EXPECT_EQ(0, broken.window);
    EXPECT_EQ(12, broken.message);
    EXPECT_EQ(0, ParseWmMsgValue("77").message);
}

TEST(StubRoles, CentredEdgeRoundsTowardMinusInfinity) {
    EXPECT_EQ(274, CentredEdge(0, 1040, 492));
    EXPECT_EQ(274, CentredEdge(0, 1041, 492));
    EXPECT_EQ(130, CentredEdge(100, 171, 110));
    EXPECT_EQ(-1, CentredEdge(0, 109, 110));  // -0.5 -> -1
    EXPECT_EQ(-2, CentredEdge(0, 107, 110));  // -1.5 -> -2
}

TEST(StubRoles, PathParts) {
    EXPECT_EQ("a.b.exe", FileNameOf("C:\\x\\a.b.exe"));
    EXPECT_EQ("C:\\x", FolderOf("C:\\x\\a.b.exe"));
    EXPECT_EQ("a.b", WithoutExtension("a.b.exe"));
    EXPECT_EQ("noext", WithoutExtension("noext"));
}

}  // namespace
}  // namespace pd
