// zyviewer.exe as built, receiving the trace of this test process across the
// process boundary: raw text on standard output and in its /OUT file, one line
// per message with /CHUNKS, its time limit, usage and refusals.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "packlauncher/trace/zy_debug_win.h"
#include "trace_win_support.h"

namespace pd {
namespace {

using testing::ReadWholeFile;
using testing::ScratchPath;

const char kViewerExe[] = PD_ZYVIEWER_EXE;

// One run of zyviewer.exe with standard output and error going to files.
class ViewerRun {
public:
    ViewerRun(const std::string& arguments, const std::string& name)
        : outPath_(ScratchPath(name + ".stdout")), errPath_(ScratchPath(name + ".stderr")) {
        SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
        HANDLE out = CreateFileA(outPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        HANDLE err = CreateFileA(errPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out;
        startup.hStdError = err;
        std::string commandLine = std::string("\"") + kViewerExe + "\" " + arguments;
        started_ = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                   CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process_);
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    }
    ~ViewerRun() {
        if (started_) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
                WaitForSingleObject(process_.hProcess, 10000);
            }
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        DeleteFileA(outPath_.c_str());
        DeleteFileA(errPath_.c_str());
    }
    ViewerRun(const ViewerRun&) = delete;
    ViewerRun& operator=(const ViewerRun&) = delete;

    bool Started() const { return started_; }

    // The viewer's window, once it has made one; null when the process ended
    // first.
    HWND WaitForWindow() const {
        for (;;) {
            HWND window = FindWindowA(kTraceViewerClass, nullptr);
            DWORD owner = 0;
            if (window != nullptr) GetWindowThreadProcessId(window, &owner);
            if (owner == process_.dwProcessId) return window;
            if (WaitForSingleObject(process_.hProcess, 20) != WAIT_TIMEOUT) return nullptr;
        }
    }

    // Waits (up to a minute, as a guard) and gives the exit code, or -1.
    int64_t Finish() const {
        DWORD code = 0;
        if (WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process_.hProcess, &code)) {
            return -1;
        }
        return code;
    }

    int64_t CloseAndFinish() const {
        HWND window = FindWindowA(kTraceViewerClass, nullptr);
        if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
        return Finish();
    }

    std::string Output() const { return ReadWholeFile(outPath_); }
    std::string Errors() const { return ReadWholeFile(errPath_); }

private:
    std::string outPath_;
    std::string errPath_;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

std::string WriteTraceThroughChannel() {
    ZyDebugChannel channel;
    return testing::WriteTestTrace();
}

TEST(ZyViewerExe, PrintsWhatArrivesToStandardOutputAndTheOutFile) {
    const std::string outFile = ScratchPath("viewer-out.txt");
    DeleteFileA(outFile.c_str());
    ViewerRun viewer("/OUT=\"" + outFile + "\"", "plain");
    ASSERT_TRUE(viewer.Started()) << GetLastError();
    ASSERT_NE(nullptr, viewer.WaitForWindow()) << viewer.Errors();

    const std::string expected = WriteTraceThroughChannel();

    EXPECT_EQ(0, viewer.CloseAndFinish());
    EXPECT_EQ(expected, viewer.Output());
    EXPECT_EQ(expected, ReadWholeFile(outFile));
    DeleteFileA(outFile.c_str());
}

std::string Unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char code = text[++i];
        if (code == 'r') {
            plain += '\r';
        } else if (code == 'n') {
            plain += '\n';
        } else if (code == 'x' && i + 2 < text.size()) {
            plain += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            plain += code;
        }
    }
    return plain;
}

TEST(ZyViewerExe, ChunksModeShowsEachMessageWithSenderAndLength) {
    ViewerRun viewer("/chunks", "chunks");
    ASSERT_TRUE(viewer.Started()) << GetLastError();
    ASSERT_NE(nullptr, viewer.WaitForWindow()) << viewer.Errors();

    const std::string expected = WriteTraceThroughChannel();
    ASSERT_EQ(0, viewer.CloseAndFinish());

    std::istringstream lines(viewer.Output());
    std::string line;
    std::string joined;
    size_t messages = 0;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ('\r', line.back()) << line;
        line.pop_back();
        std::istringstream fields(line);
        int64_t sender = 0;
        size_t length = 0;
        fields >> sender >> length;
        fields.get();  // the space before the text
        std::string text;
        std::getline(fields, text);
        text = Unescape(text);
        EXPECT_EQ(kTraceSenderId, sender) << line;
        EXPECT_EQ(length, text.size()) << line;
        EXPECT_LE(length, kTraceChunkSize) << line;
        joined += text;
        ++messages;
    }
    EXPECT_GT(messages, 3u);
    EXPECT_EQ(expected, joined);
}

TEST(ZyViewerExe, EndsByItselfAfterItsTimeLimit) {
    ViewerRun viewer("/TIME=1", "time");
    ASSERT_TRUE(viewer.Started()) << GetLastError();
    ASSERT_NE(nullptr, viewer.WaitForWindow()) << viewer.Errors();
    EXPECT_EQ(0, viewer.Finish());
}

TEST(ZyViewerExe, UsageAndBadCommandLines) {
    {
        ViewerRun usage("/?", "usage");
        ASSERT_TRUE(usage.Started());
        EXPECT_EQ(0, usage.Finish());
        EXPECT_EQ(0u, usage.Output().find("Usage: zyviewer [/OUT=file] [/TIME=seconds] [/CHUNKS]"));
    }
    {
        ViewerRun bad("/bogus", "bad");
        ASSERT_TRUE(bad.Started());
        EXPECT_EQ(2, bad.Finish());
        EXPECT_NE(std::string::npos, bad.Errors().find("unknown switch: /bogus")) << bad.Errors();
        EXPECT_NE(std::string::npos, bad.Errors().find("Usage: zyviewer"));
    }
}

TEST(ZyViewerExe, RefusesToRunBesideAnotherViewer) {
    testing::HostedViewer other;
    ASSERT_TRUE(other.IsReady());
    ViewerRun viewer("", "second");
    ASSERT_TRUE(viewer.Started());
    EXPECT_EQ(1, viewer.Finish());
    EXPECT_NE(std::string::npos, viewer.Errors().find("another trace viewer is already running"));
}

}  // namespace
}  // namespace pd
