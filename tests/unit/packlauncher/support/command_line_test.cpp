/*
 * Drives the command-line helpers through tables of inputs and expected answers, and each failing
 * row prints its input. GetCommandTail strips the program path from a full command line.
 * GetParamStr, GetParamInt and HasSwitch then look up switches in the tail that remains. The last
 * test runs one line through these steps in that order.
 */
#include "packlauncher/support/command_line.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

constexpr const char* kExe = "C:\\Program Files\\Acme\\setup.exe";

TEST(GetCommandTail, DropsTheProgramPath) {
    const struct {
        const char* commandLine;
        const char* exePath;
        const char* tail;
    } table[] = {
        {"\"C:\\Program Files\\Acme\\setup.exe\" /hide", kExe, "/hide"},
        {"\"C:\\PROGRAM FILES\\ACME\\SETUP.EXE\"   /hide  ", kExe, "/hide"},
        {"C:\\Acme\\setup.exe /hide /x=1", "C:\\Acme\\setup.exe", "/hide /x=1"},
        {"setup.exe /x=\"a b\"", kExe, "/x=\"a b\""},
        {"\"C:\\Program Files\\Acme\\setup.exe\"", kExe, ""},
        // A single leftover character is dropped, two are kept.
        {"\"C:\\Program Files\\Acme\\setup.exe\" x", kExe, ""},
        {"C:\\Acme\\setup.exe x", "C:\\Acme\\setup.exe", ""},
        {"\"C:\\Program Files\\Acme\\setup.exe\" xy", kExe, "xy"},
        // Started under another name: nothing to drop, the line stays whole.
        {"setup /hide", kExe, "setup /hide"},
        {"Z:\\b\\bin\\stub_tests.exe --gtest_color=no", "Z:\\b\\bin\\stub_tests.exe",
         "--gtest_color=no"},
    };
    // The program path is matched regardless of case, whether it is quoted, bare or only its file
    // name. Blanks around the tail are trimmed.
    for (const auto& row : table) {
        EXPECT_EQ(GetCommandTail(row.commandLine, row.exePath), row.tail) << row.commandLine;
    }
}

TEST(GetParamStr, LooksSwitchesUpByName) {
    // A key may be given with or without its switch character and its trailing '=', in any case. A
    // quoted value comes back without its quotes.
    const char* spanCopy =
        "/SpanCdLvl=2 /SpanDiskFName1=\"C:\\My Disks\\setup.exe.001\" "
        "/OriginExe=\"D:\\A B\\setup.exe\"";
    const struct {
        const char* tail;
        const char* key;
        const char* value;
    } table[] = {
        {spanCopy, "/SpanDiskFName1=", "C:\\My Disks\\setup.exe.001"},
        {spanCopy, "/originexe", "D:\\A B\\setup.exe"},
        {spanCopy, "SpanCdLvl", "2"},
        {spanCopy, "/hide", "<default>"},
        // A value ends where a space and the switch character start a new switch.
        {"/OriginExe=C:\\dir /sub\\setup.exe", "/OriginExe=", "C:\\dir"},
        {"/SleepX=5/hide", "/SleepX=", "5/hide"},
        {"/a=x=y", "/a", "x=y"},
        {"/Name = Value ", "/name", "Value"},
        {"/WM_MSG=4660:49153", "/WM_MSG=", "4660:49153"},
        // Present but empty gives "", not the default.
        {"/x= /y=2", "/x", ""},
        {"/x=    /y=2", "/x", ""},
        {"/x=", "/x=", ""},
        {"/y=2", "/x", "<default>"},
        {"", "/x", "<default>"},
        // "-" keys split at " -" only, "/" keys at " /" only.
        {"-x=5 -y=6", "-x", "5"},
        {"-x=5 /y=6", "-x", "5 /y=6"},
        {"-x=5 /y=6", "/y", "6"},
        {"-x=5 /y=6", "-y", "<default>"},
        {"-x=5 /y=6", "/x", "<default>"},
        {"/x=a -b", "/x", "a -b"},
    };
    // Worked example: in "/OriginExe=C:\dir /sub\setup.exe" the blank before "/sub" ends the value
    // at "C:\dir". In "5/hide" no blank comes before the '/', so that text stays in the value.
    for (const auto& row : table) {
        EXPECT_EQ(GetParamStr(row.tail, row.key, "<default>"), row.value)
            << row.tail << " key " << row.key;
    }
}

TEST(GetParamInt, ReadsSixtyFourBitIntegers) {
    const struct {
        const char* tail;
        int64_t value;
    } table[] = {
        {"/SleepX=5", 5},    {"/sleepx= -3 ", -3}, {"/SleepX=9999999999", 9999999999},
        {"/SleepX=abc", -1}, {"/SleepX=", -1},     {"/hide", -1},
    };
    // Non-numeric text, an empty value and a missing switch all give the default -1. The value
    // 9999999999 shows that numbers past 32 bits come through.
    for (const auto& row : table)
        EXPECT_EQ(GetParamInt(row.tail, "/SleepX=", -1), row.value) << row.tail;
    EXPECT_EQ(GetParamInt("/hide", "/SpanCdLvl=", 1), 1);
}

TEST(HasSwitch, MatchesWholeSwitchesIgnoringCase) {
    const struct {
        const char* tail;
        const char* name;
        bool present;
    } table[] = {
        {"/hide", "/hide", true},
        {"/HIDE /x=1", " /hide ", true},
        {"/x=\"a\" /hide", "/hide", true},
        {"/hidden", "/hide", false},
        {"/hide=1", "/hide", false},
        {"\"/hide\"", "/hide", false},
        {"", "/hide", false},
        {"/a b", "", false},
    };
    // A switch counts only as a whole word. A longer name, one carrying "=1" or one inside quotes
    // does not match. Blanks around the name asked for are ignored, and an empty name matches
    // nothing.
    for (const auto& row : table) {
        EXPECT_EQ(HasSwitch(row.tail, row.name), row.present) << row.tail << " / " << row.name;
    }
}

TEST(CommandLine, QuotedProgramFollowedByHide) {
    const std::string tail = GetCommandTail("\"C:\\Program Files\\Acme\\setup.exe\" /hide", kExe);
    EXPECT_EQ(tail, "/hide");
    EXPECT_TRUE(HasSwitch(tail, "/hide"));
    // "/hide" carries no '=', so asking for its value gives the default even though HasSwitch
    // finds it.
    EXPECT_EQ(GetParamStr(tail, "/hide", "no value"), "no value");
}

}  // namespace
}  // namespace pd
