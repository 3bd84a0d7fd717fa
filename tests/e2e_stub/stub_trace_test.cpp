// The trace of a stub run reaches zyviewer in chunks of at most 128
// characters, and the chunks put together give the run's lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>

#include "packlauncher/setup/setup_exit_codes.h"
#include "stub_e2e_support_win.h"

namespace pd::e2e {
namespace {

// The text of one /CHUNKS line, with \\, \r, \n and \xHH undone.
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

TEST(StubTrace, ARunReachesTheViewerInChunksOfAtMost128) {
    ScratchFolder folder("stub_trace");
    const std::string setup = folder.File("setup.exe");
    ASSERT_TRUE(CopyStub(setup));

    ViewerRun viewer("/CHUNKS");
    ASSERT_TRUE(viewer.Ready());
    // A command line well beyond one chunk.
    const std::string arguments = "/hide /OriginExe=\"C:\\Some Folder With A Long Name\\" +
                                  std::string(150, 'x') + "\\setup.exe\"";
    // A stub without a package: a quiet run that ends as a bad package.
    ASSERT_EQ(kExitBadPackage, RunAndWait(setup, arguments));
    const std::string output = viewer.CloseAndRead();

    std::istringstream lines(output);
    std::string line;
    std::string joined;
    size_t chunks = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        int64_t sender = 0;
        size_t length = 0;
        fields >> sender >> length;
        fields.get();
        std::string text;
        std::getline(fields, text);
        text = Unescape(text);
        EXPECT_EQ(length, text.size()) << line;
        EXPECT_LE(length, 128u) << line;
        joined += text;
        ++chunks;
    }
    EXPECT_GT(chunks, 3u);
    const std::string commandLine = "\"" + setup + "\" " + arguments;
    EXPECT_NE(std::string::npos, joined.find(" ==== STUB START ====> " + commandLine + "<\r\n"))
        << joined;
    EXPECT_NE(std::string::npos, joined.find(" ==== ThisIs_AutoUpdateProg=FALSE\r\n")) << joined;
    // The setup run of a stub without a package: hidden, so its message is traced.
    EXPECT_NE(std::string::npos, joined.find("========= ForegroundOp=FALSE ==========\r\n"))
        << joined;
    EXPECT_NE(std::string::npos, joined.find("MsgBox suppressed (quiet run) - Error: Bad CRC!"))
        << joined;
    EXPECT_NE(std::string::npos, joined.find(" ==== STUB END ====> " + commandLine + "<\r\n"))
        << joined;
}

}  // namespace
}  // namespace pd::e2e
