// Downloads that go wrong: broken and lying servers, error pages, aborts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "http_test_support_win.h"
#include "packlauncher/http/comm_utils.h"
#include "packlauncher/http/inet_http_win.h"
#include "packlauncher/http/zy_prog_bar_win.h"

namespace pd::test {
namespace {

// The pattern files' Last-Modified (15 March 2024 13:45:58) as a packed DOS date.
const uint32_t kPatternDate = PackDosDateTime(2024, 3, 15, 13, 45, 58);

using DownloadFaultTest = ScratchFolderTest;

// A body shorter than announced is reported; the target stays untouched and the
// short partial file stays (the next download of the target deletes it). Without
// an announced length the file cannot be checked: that is reported too.
TEST_F(DownloadFaultTest, ShortTransfersLeaveTheTargetAlone) {
    struct Case {
        const char* query;
        uint32_t announced;
        uint32_t delivered;
    };
    const Case cases[] = {
        {"?fault=close", 20000, 10000},
        {"?fault=wrong-length&delta=1000", 21000, 20000},
        {"?fault=no-length", kUnknownSize, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string target = PathOf("data.bin");
        WriteAll(target, "the old data");
        const std::string error = HTTP_DownloadFile_Incremental(
            nullptr, ServerUrl(std::string("/pattern/20000/data.bin") + c.query), target, "", "",
            nullptr, nullptr);

        EXPECT_TRUE(error.rfind("data.bin", 0) == 0 &&
                    error.find(" --- Error downloading file") != std::string::npos)
            << error;
        EXPECT_TRUE(ReadAll(target) == "the old data");
        const std::string partial = PartialFileName(target, c.announced, kPatternDate);
        EXPECT_TRUE(ReadAll(partial) == PatternBytes(c.delivered));
        std::filesystem::remove(partial);
    }
}

// A complete download that cannot take the target's place (here a folder of
// that name stands there) is no success.
TEST_F(DownloadFaultTest, AFileThatCannotTakeTheTargetsPlaceIsReported) {
    const std::string target = PathOf("data.bin");
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    const std::string error = HTTP_DownloadFile_Incremental(
        nullptr, ServerUrl("/pattern/20000/data.bin"), target, "", "", nullptr, nullptr);
    EXPECT_TRUE(error.rfind("data.bin --- Error downloading file", 0) == 0) << error;
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});  // no partial file left
}

TEST_F(DownloadFaultTest, ALengthBelowTheBodyCutsTheFileAtTheAnnouncedSize) {
    const std::string target = PathOf("data.bin");
    EXPECT_EQ(HTTP_DownloadFile_Incremental(
                  nullptr, ServerUrl("/pattern/20000/data.bin?fault=wrong-length&delta=-1000"),
                  target, "", "", nullptr, nullptr),
              "");
    EXPECT_TRUE(ReadAll(target) == PatternBytes(19000));
    EXPECT_EQ(Names(), (std::vector<std::string>{"data.bin"}));
}

TEST_F(DownloadFaultTest, AnEmptyFileIsNotFoundAndLeavesNothing) {
    const std::string url = ServerUrl("/pattern/0/empty.bin");
    EXPECT_EQ(
        HTTP_DownloadFile_Incremental(nullptr, url, PathOf("empty.bin"), "", "", nullptr, nullptr),
        url + " --- File Not Found !");
    EXPECT_TRUE(Names().empty());
}

TEST_F(DownloadFaultTest, AnErrorStatusIsNotSavedAsTheFile) {
    const std::string url = ServerUrl("/pattern/20000/setup.exe?fault=not-found");
    const std::string error =
        HTTP_DownloadFile_Incremental(nullptr, url, PathOf("setup.exe"), "", "", nullptr, nullptr);
    EXPECT_EQ(error, url + " --- File Not Found ! (HTTP 404)");
    EXPECT_TRUE(IsNotFoundStatusError(error));
    EXPECT_TRUE(Names().empty());
}

TEST_F(DownloadFaultTest, NoServerMeansNoConnection) {
    const std::string url = "http://127.0.0.1:1/setup.exe";
    EXPECT_EQ(
        HTTP_DownloadFile_Incremental(nullptr, url, PathOf("setup.exe"), "", "", nullptr, nullptr),
        "Unable to open Internet Connection: " + url);
    EXPECT_TRUE(Names().empty());
}

TEST_F(DownloadFaultTest, AnErrorPageServedAsTheFileIsRecognised) {
    const std::string url = ServerUrl("/pattern/20000/setup.exe?fault=error-page");
    const std::string target = PathOf("setup.exe");
    ASSERT_EQ(HTTP_DownloadFile_Incremental(nullptr, url, target, "", "", nullptr, nullptr), "");
    EXPECT_TRUE(IsHttpErrorPage(target, ""));
    EXPECT_EQ(DescribeHttpErrorPage(target, "", url, false, "Bad Secret Token!"),
              "<B>404 File Not Found...</B><P><P>URL:  " + url +
                  ".<P><P>Please make sure the file is available and access is allowed to this "
                  "file.");

    std::string content;
    ASSERT_EQ(HTTP_DownloadFile_Incremental(nullptr, url, "", "", "", nullptr, &content), "");
    EXPECT_TRUE(IsHttpErrorPage("", content));
}

// A close request during the body: the window's WM_CLOSE sets the abort
// request while the download handles the waiting messages before its next
// chunk, whether that chunk still has to arrive (a slow server) or came in
// with the same read (a fast one).
TEST_F(DownloadFaultTest, ClosingTheWindowAbortsTheDownloadAfterTheNextChunk) {
    for (const char* query : {"?fault=slow&step=1000&delay=100", ""}) {
        SCOPED_TRACE(query);
        OwnerWindow owner;
        TProgBar bar;
        int32_t chunks = 0;
        bar.SetEventHandler([&](TProgBar&, int32_t kind, int32_t, const std::string&, int32_t) {
            if (kind == kProgressText && ++chunks == 2) PostMessageA(owner.hwnd(), WM_CLOSE, 0, 0);
        });
        const std::string target = PathOf("slow.bin");

        const std::string error = HTTP_DownloadFile_Incremental(
            owner.hwnd(), ServerUrl(std::string("/pattern/20000/slow.bin") + query), target, "", "",
            &bar, nullptr);

        EXPECT_EQ(error, "Download Aborted");
        EXPECT_EQ(chunks, 3);  // the chunk after the close request is the last one
        EXPECT_FALSE(std::filesystem::exists(target));
        const std::string partial = PartialFileName(target, 20000, kPatternDate);
        EXPECT_TRUE(ReadAll(partial) == PatternBytes(6000));
        std::filesystem::remove(partial);
        SetAbortRequested(false);
    }
}

TEST_F(DownloadFaultTest, TheBarsAbortFlagStopsWithoutAnErrorText) {
    TProgBar bar;
    bar.SetEventHandler([&](TProgBar& sender, int32_t kind, int32_t, const std::string&, int32_t) {
        if (kind == kProgressText) sender.SetAbort(true);
    });
    const std::string target = PathOf("slow.bin");

    EXPECT_EQ(HTTP_DownloadFile_Incremental(
                  nullptr, ServerUrl("/pattern/20000/slow.bin?fault=slow&step=1000&delay=100"),
                  target, "", "", &bar, nullptr),
              "");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(ReadAll(PartialFileName(target, 20000, kPatternDate)) == PatternBytes(2000));
}

}  // namespace
}  // namespace pd::test
