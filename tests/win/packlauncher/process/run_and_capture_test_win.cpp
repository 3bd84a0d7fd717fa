// Running a console program with its output captured.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "packlauncher/process/exec_pipe_win.h"
#include "packlauncher/process/process_listing_win.h"
#include "tests/win/packlauncher/process/child_process_win.h"

namespace pd {
namespace {

using test::ChildPath;

TEST(RunAndCaptureTest, CollectsBothStreamsInTheAnsiCodePageAndTheExitCode) {
    CaptureResult result;
    EXPECT_FALSE(RunAndCapture(ChildPath(), "print 7", SW_HIDE, nullptr, 0, result));
    EXPECT_EQ(result.exitCode, 7u);
    EXPECT_TRUE(result.errorText.empty());

    std::string oem =
        "Gr\x81\xe1"
        "e, caf\x82\r\n";
    std::string ansi = oem;
    OemToCharBuffA(ansi.data(), ansi.data(), static_cast<DWORD>(ansi.size()));
    if (GetOEMCP() != GetACP()) {
        ASSERT_NE(ansi, oem);
    }
    EXPECT_EQ(result.output, ansi);
    EXPECT_EQ(result.errors, "trouble\n");

    EXPECT_TRUE(RunAndCapture(ChildPath(), "print 0", SW_HIDE, nullptr, 100, result));
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.output, ansi);
}

TEST(RunAndCaptureTest, LargeOutputArrivesCompleteInPiecesOfAtMost30000Bytes) {
    const size_t total = 100000;  // far beyond a pipe's buffer
    size_t largest = 0;
    size_t passed = 0;
    CaptureResult result;
    const CaptureCallback onText = [&](const std::string& text, bool fromErrors) {
        EXPECT_FALSE(fromErrors);
        largest = std::max(largest, text.size());
        passed += text.size();
        return true;
    };
    EXPECT_TRUE(
        RunAndCapture(ChildPath(), "big " + std::to_string(total), SW_HIDE, onText, 0, result));
    ASSERT_EQ(result.output.size(), total);
    EXPECT_EQ(result.output.back(), 'y');
    EXPECT_EQ(passed, total);
    EXPECT_LE(largest, 30000u);
}

TEST(RunAndCaptureTest, CallbackAbortTerminatesWithExitCode255) {
    int calls = 0;
    CaptureResult result;
    const CaptureCallback stopAtOnce = [&](const std::string&, bool) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(RunAndCapture(ChildPath(), "stream", SW_HIDE, stopAtOnce, 0, result));
    EXPECT_EQ(result.exitCode, 255u);
    EXPECT_GE(calls, 1);
    EXPECT_EQ(result.output.substr(0, 5), "tick\n");
}

TEST(RunAndCaptureTest, StartFailuresGiveExitCode21AndAText) {
    CaptureResult result;
    const std::string missing = test::TestFolder() + "no such folder\\missing.exe";
    EXPECT_FALSE(RunAndCapture(missing, "/x", SW_HIDE, nullptr, 0, result));
    EXPECT_EQ(result.exitCode, 21u);
    const std::string prefix = missing + " --- ";
    ASSERT_GT(result.errorText.size(), prefix.size());
    EXPECT_EQ(result.errorText.substr(0, prefix.size()), prefix);
    EXPECT_NE(result.errorText.back(), '\n');

    EXPECT_FALSE(RunAndCapture(std::string(32767, 'a'), "", SW_HIDE, nullptr, 0, result));
    EXPECT_EQ(result.exitCode, 21u);
    EXPECT_EQ(result.errorText, "Command line is too long");
}

TEST(RunAndCaptureTest, ListingToolOutputIsReadForTheWantedFileName) {
    // The child answers "/FO csv" like the system's process tool.
    TasklistAnswer answer = AskTasklist("kelvara station.exe", ChildPath());
    EXPECT_TRUE(answer.listed);
    EXPECT_EQ(answer.processId, 4242u);
    answer = AskTasklist("Setup, Part 2.exe", ChildPath());
    EXPECT_EQ(answer.processId, 5120u);
    answer = AskTasklist("x.exe", test::TestFolder() + "missing tool.exe");
    EXPECT_FALSE(answer.listed);
}

}  // namespace
}  // namespace pd
