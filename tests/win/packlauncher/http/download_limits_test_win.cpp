// Downloads against hostile and unreliable servers: bodies without end, a
// length that disagrees, a trickle, and transfers cut off and resumed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http_test_support_win.h"
#include "packlauncher/http/download_limits.h"
#include "packlauncher/http/inet_http_win.h"

namespace pd::test {
namespace {

using DownloadLimitTest = ScratchFolderTest;

// One request as the server logged it.
struct LoggedRequest {
    std::string path;
    uint64_t bytes = 0;
    std::string range;
    int status = 0;
};

// The server's log lines for requests whose path contains `name`, waiting up
// to two seconds for `count` of them (the server logs after it has answered).
std::vector<LoggedRequest> RequestsFor(const std::string& name, size_t count) {
    const char* log = std::getenv("PD_E2E_REQUEST_LOG");
    std::vector<LoggedRequest> found;
    if (log == nullptr) return found;
    for (int tries = 0; tries < 40; ++tries) {
        found.clear();
        std::istringstream lines(ReadAll(log));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string start, end, method, agent;
            LoggedRequest request;
            fields >> start >> end >> method >> request.path >> agent >> request.bytes >>
                request.range >> request.status;
            if (method == "GET" && request.path.find(name) != std::string::npos) {
                found.push_back(request);
            }
        }
        if (found.size() >= count) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return found;
}

// The byte limit holds against a body without end, in memory and on disk,
// and an announced length outside the limits is refused before any byte is
// kept.
TEST_F(DownloadLimitTest, BodiesWithoutEndStopAtTheirLimit) {
    DownloadOptions info;
    info.limits.maxBytes = kInfoFileMaxBytes;
    info.limits.deadlineMs = 60000;
    std::string content;
    std::string error =
        HTTP_DownloadFile_Incremental(nullptr, ServerUrl("/pattern/1/up.info?fault=newlines"), "",
                                      "", "", nullptr, &content, info);
    EXPECT_EQ(error,
              "up.info?fault=newlines --- Error downloading file (more than 65536 bytes: "
              "refused)");
    EXPECT_LE(content.size(), kInfoFileMaxBytes);

    const std::string target = PathOf("package.exe");
    DownloadOptions package;
    package.limits = LimitsForSize(300000, 100);
    package.resumeFile = PathOf("0A1B.part");
    error =
        HTTP_DownloadFile_Incremental(nullptr, ServerUrl("/pattern/1/package.exe?fault=endless"),
                                      target, "", "", nullptr, nullptr, package);
    EXPECT_NE(error.find("(more than 300099 bytes: refused)"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_LE(std::filesystem::file_size(package.resumeFile), 300099u);
    // Without a length there is nothing to go on from.
    EXPECT_FALSE(std::filesystem::exists(ResumeStateFileOf(package.resumeFile)));

    package.resumeFile = PathOf("0A1C.part");
    error = HTTP_DownloadFile_Incremental(nullptr, ServerUrl("/pattern/200000/package.exe"), target,
                                          "", "", nullptr, nullptr, package);
    EXPECT_NE(error.find("(the server announces 200000 bytes, 299901 to 300099 expected)"),
              std::string::npos)
        << error;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(package.resumeFile));
}

// One byte every 300 ms never trips the idle time-out; the deadline ends it.
TEST_F(DownloadLimitTest, ATrickleEndsAtTheDeadline) {
    DownloadOptions options;
    options.limits.deadlineMs = 2000;
    std::string content;
    const auto start = std::chrono::steady_clock::now();
    const std::string error = HTTP_DownloadFile_Incremental(
        nullptr, ServerUrl("/pattern/1/slow.info?fault=trickle&delay=300"), "", "", "", nullptr,
        &content, options);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_NE(error.find("(not finished within 2 seconds)"), std::string::npos) << error;
    EXPECT_LT(seconds, 10);
}

// A server that sends its status line and then one header byte every 200 ms
// never trips the idle time-out either: the deadline ends the wait for the
// headers (the GET's InternetOpenUrlA, the size probe's HttpSendRequestA), and
// nothing is kept on disk. Under Wine the abandoned call lives on until the
// server hangs up; only the caller's return is timed here.
TEST_F(DownloadLimitTest, HeadersWithoutEndEndAtTheDeadline) {
    const auto secondsSince = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const std::string target = PathOf("headers.exe");
    DownloadOptions options;
    options.limits.deadlineMs = 2000;
    options.resumeFile = PathOf("headers.exe.part");
    auto start = std::chrono::steady_clock::now();
    const std::string error = HTTP_DownloadFile_Incremental(
        nullptr, ServerUrl("/pattern/1/headers.exe?fault=trickle-headers"), target, "", "", nullptr,
        nullptr, options);
    double seconds = secondsSince(start);
    EXPECT_EQ(error,
              "headers.exe?fault=trickle-headers --- Error downloading file (not finished within 2 "
              "seconds)");
    EXPECT_GE(seconds, 1.9);
    EXPECT_LT(seconds, 4.0);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(options.resumeFile));
    EXPECT_FALSE(std::filesystem::exists(ResumeStateFileOf(options.resumeFile)));

    // The probe, with a WM_QUIT waiting (the pump puts it back each time): the
    // wait neither spins on it nor eats it.
    PostQuitMessage(0);
    FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelBefore, &userBefore);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/pattern/1/probe.exe?fault=trickle-headers"), 2000), -1);
    seconds = secondsSince(start);
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelAfter, &userAfter);
    EXPECT_GE(seconds, 1.9);
    EXPECT_LT(seconds, 4.0);
    const auto ticks = [](const FILETIME& time) {
        return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    };
    const uint64_t busy100ns =
        ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore);
    EXPECT_LT(busy100ns, 2000000u);  // under a tenth of the wait
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The same probe of an honest server is unchanged.
    EXPECT_EQ(HTTP_GetFileSize(ServerUrl("/pattern/50000/probe.exe"), 2000), 50000);
}

// A transfer cut off goes on where it stopped: the second request asks for the
// rest under the first answer's ETag, and only the rest comes over the line.
// A server that ignores the range sends the whole file again, which replaces
// the partial one; a record that no longer fits starts from zero.
TEST_F(DownloadLimitTest, ACutTransferGoesOnWhereItStopped) {
    struct Case {
        const char* name;
        const char* secondQuery;
        const char* secondRange;
        int secondStatus;
    };
    const Case cases[] = {
        {"resumed.exe", "?fault=cut&at=120000", "bytes=120000-", 206},
        {"ignored.exe", "?fault=ignore-range", "bytes=120000-", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = PathOf(c.name);
        DownloadOptions options;
        options.limits = LimitsForSize(200000, 100);
        options.resumeFile = PathOf(std::string(c.name) + ".part");
        const std::string path = std::string("/pattern/200000/") + c.name;

        std::string error =
            HTTP_DownloadFile_Incremental(nullptr, ServerUrl(path + "?fault=cut&at=120000"), target,
                                          "", "", nullptr, nullptr, options);
        EXPECT_NE(error.find("(120000 of 200000 bytes received)"), std::string::npos) << error;
        EXPECT_EQ(std::filesystem::file_size(options.resumeFile), 120000u);
        ResumeState state;
        ASSERT_TRUE(ParseResumeState(ReadAll(ResumeStateFileOf(options.resumeFile)), &state));
        EXPECT_EQ(state.size, 200000u);

        error = HTTP_DownloadFile_Incremental(nullptr, ServerUrl(path + c.secondQuery), target, "",
                                              "", nullptr, nullptr, options);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(ReadAll(target) == PatternBytes(200000));
        EXPECT_FALSE(std::filesystem::exists(options.resumeFile));
        EXPECT_FALSE(std::filesystem::exists(ResumeStateFileOf(options.resumeFile)));

        const std::vector<LoggedRequest> requests = RequestsFor(path, 2);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].range, "-");
        EXPECT_EQ(requests[1].range, c.secondRange);
        EXPECT_EQ(requests[1].status, c.secondStatus);
        if (c.secondStatus == 206) {
            EXPECT_LT(requests[1].bytes, 81000u);
        }
    }
}

TEST_F(DownloadLimitTest, ARecordThatNoLongerFitsStartsFromZero) {
    struct Case {
        const char* name;
        ResumeState state;
        size_t partialBytes;
    };
    const Case cases[] = {
        {"stale.exe", {50000, "\"another-file\""}, 20000},  // If-Range fails: 200
        {"past.exe", {90000, "\"c350-65f45116\""}, 60000},  // past the end: 416
        {"nonsense.exe", {50000, "\"x\""}, 50000},          // not shorter than the record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = PathOf(c.name);
        DownloadOptions options;
        options.limits = LimitsForSize(50000, 100);
        options.resumeFile = PathOf(std::string(c.name) + ".part");
        WriteAll(options.resumeFile, std::string(c.partialBytes, 'Z'));
        WriteAll(ResumeStateFileOf(options.resumeFile), ResumeStateText(c.state));
        const std::string error = HTTP_DownloadFile_Incremental(
            nullptr, ServerUrl(std::string("/pattern/50000/") + c.name), target, "", "", nullptr,
            nullptr, options);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(ReadAll(target) == PatternBytes(50000));
    }
}

}  // namespace
}  // namespace pd::test
