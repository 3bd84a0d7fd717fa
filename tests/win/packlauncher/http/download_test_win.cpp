// Downloads that succeed: to a file with progress, into memory, the announced
// size of a URL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_test_support_win.h"
#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/inet_http_win.h"
#include "packlauncher/http/zy_prog_bar_win.h"

namespace pd::test {
namespace {

using DownloadTest = ScratchFolderTest;

TEST_F(DownloadTest, FileArrivesWholeAndTheBarReachesItsEnd) {
    const std::string target = PathOf("setup.exe");
    WriteAll(target, "an older setup");
    WriteAll(PathOf("setup.exe.123"), "stale partial");
    WriteAll(PathOf("setup.exe.config"), "not ours");

    OwnerWindow owner;
    ProgressBarControl control(owner.hwnd(), 0, 0, 200, 20);
    TProgBar bar;
    UseWin32Platform(bar);
    control.Attach(bar);

    const std::string error = HTTP_DownloadFile_Incremental(
        owner.hwnd(), ServerUrl("/pattern/50000/setup.exe"), target, "", "", &bar, nullptr);

    EXPECT_EQ(error, "");
    EXPECT_TRUE(ReadAll(target) == PatternBytes(50000));
    // The partial file became the target; only the stranger stays beside it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"setup.exe", "setup.exe.config"}));
    EXPECT_EQ(control.Maximum(), 11);
    EXPECT_EQ(control.Position(), 11);
    EXPECT_TRUE(IsWindowVisible(owner.hwnd()));
}

TEST_F(DownloadTest, ReportsTitleRangeAndOneRateTextPerChunk) {
    std::vector<std::string> reports;
    TProgBar bar;
    bar.SetEventHandler(
        [&](TProgBar&, int32_t kind, int32_t a, const std::string& text, int32_t b) {
            reports.push_back(std::to_string(kind) + " " + std::to_string(a) + " " +
                              std::to_string(b) + " " + text);
        });

    const std::string error = HTTP_DownloadFile_Incremental(
        nullptr, ServerUrl("/pattern/50000/data.bin"), PathOf("data.bin"), "", "", &bar, nullptr);

    ASSERT_EQ(error, "");
    ASSERT_EQ(reports.size(), 12u);  // range, title, ten chunks of 5,000 bytes
    EXPECT_EQ(reports[0], "1 1 11 ");
    EXPECT_EQ(reports[1], "5 0 0 data.bin");
    EXPECT_EQ(reports[2], "2 0 0 5000/50000 BytesArr");
    EXPECT_EQ(reports[11].rfind("2 0 0 50000/50000 BytesArr", 0), 0u) << reports[11];
}

// The rate text measures the network: a server that sends 100,000 bytes every
// 250 ms (about 390 KB per second) is shown at about that rate, however the
// reads are cut into chunks for the bar.
TEST_F(DownloadTest, TheRateTextShowsTheRateOfTheTransfer) {
    std::string lastText;
    TProgBar bar;
    bar.SetEventHandler([&](TProgBar&, int32_t kind, int32_t, const std::string& text, int32_t) {
        if (kind == 2) lastText = text;
    });
    const uint32_t start = GetTickCount();
    const std::string error = HTTP_DownloadFile_Incremental(
        nullptr, ServerUrl("/pattern/1000000/rate.bin?fault=slow&step=100000&delay=250"),
        PathOf("rate.bin"), "", "", &bar, nullptr);
    const double seconds = (GetTickCount() - start) / 1000.0;
    ASSERT_EQ(error, "");

    const size_t unit = lastText.find(" KB/Sec");
    const size_t dash = lastText.find("-   ");
    ASSERT_TRUE(unit != std::string::npos && dash != std::string::npos) << lastText;
    const double shown = std::stod(lastText.substr(dash + 4, unit - dash - 4));
    const double real = 1000000 / 1024.0 / seconds;
    EXPECT_GT(shown, real * 0.6) << lastText << " real " << real;
    EXPECT_LT(shown, real * 1.6) << lastText << " real " << real;
}

// The stub's own bar, as the plain callback sees it.
int32_t g_barPosition = 0;
int32_t g_barMaximum = 0;
void FollowStubBar(void*, int32_t mode, int32_t count) {
    if (mode == kProgressReset) {
        g_barPosition = 0;
        g_barMaximum = count;
    } else {
        g_barPosition += count;
    }
}

// However large the reads from the network, the bar steps once per chunk of
// 8,192 bytes, and the file arrives whole and in order.
TEST_F(DownloadTest, ALargeFileStepsTheBarOncePerChunk) {
    const uint32_t size = 3000000;
    const int32_t chunks = 367;  // 3,000,000 / 8,192 = 366.2
    TProgBar bar(&FollowStubBar);
    const std::string target = PathOf("large.bin");

    EXPECT_EQ(HTTP_DownloadFile_Incremental(nullptr, ServerUrl("/pattern/3000000/large.bin"),
                                            target, "", "", &bar, nullptr),
              "");
    EXPECT_EQ(g_barMaximum, chunks + 1);
    EXPECT_EQ(g_barPosition, chunks + 1);  // the range starts it at 1
    EXPECT_TRUE(ReadAll(target) == PatternBytes(size));
}

TEST_F(DownloadTest, WithoutATargetTheBytesComeBackInMemory) {
    std::string content = "left over";
    EXPECT_EQ(HTTP_DownloadFile_Incremental(nullptr, ServerUrl("/sample.txt"), "", "", "", nullptr,
                                            &content),
              "");
    EXPECT_EQ(content, "served from the folder\r\n");
    EXPECT_TRUE(Names().empty());
}

TEST_F(DownloadTest, AnAddressWithoutSchemeIsOpenedWithHttp) {
    std::string content;
    const std::string url = ServerUrl("/pattern/3000/a.bin").substr(std::string("http://").size());
    EXPECT_EQ(HTTP_DownloadFile_Incremental(nullptr, url, "", "", "", nullptr, &content), "");
    EXPECT_TRUE(content == PatternBytes(3000));
}

TEST_F(DownloadTest, AnnouncedSizeOfAUrl) {
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/pattern/50000/setup.exe")), 50000);
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/pattern/50000/setup.exe?fault=no-length")), -1);
    // Asked with HEAD; a server that refuses HEAD is asked with GET; a
    // missing file has no size, not the length of the server's error page.
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/fault/no-head/pattern/50000/setup.exe")), 50000);
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/missing/setup.exe")), -1);
    EXPECT_EQ(HTTP_GetFileSize("http://127.0.0.1:1/setup.exe"), -1);
    // A package past 2 and 4 GiB keeps its size (the server makes no bytes
    // for a HEAD request).
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/pattern/3221225472/setup.exe")), 3221225472);
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/pattern/5368709120/setup.exe")), 5368709120);
}

}  // namespace
}  // namespace pd::test
