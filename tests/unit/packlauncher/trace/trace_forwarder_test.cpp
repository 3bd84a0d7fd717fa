// Where a trace chunk goes in each mode, and how the log file receives it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "packlauncher/trace/zy_debug_forwarder.h"
#include "trace_test_support.h"

namespace pd {
namespace {

using testing::RecordingViewer;
using testing::ScratchFile;

TEST(TraceForwarder, EachModeReachesItsDestinations) {
    struct ModeCase {
        int32_t mode;
        bool toViewer;
        bool toFile;
    };
    const ModeCase cases[] = {
        {kTraceModeViewerOnly, true, false},
        {kTraceModeFileOnly, false, true},
        {kTraceModeViewerAndFile, true, true},
        {3, false, false},
        {7, false, false},
    };
    for (const ModeCase& c : cases) {
        ScratchFile log("mode.txt");
        RecordingViewer viewer;
        TraceForwarder forwarder(c.mode, &viewer, log.Path());

        forwarder.Forward("hello\n");

        EXPECT_EQ(c.toViewer ? "hello\n" : "", viewer.Joined()) << "mode " << c.mode;
        EXPECT_EQ(c.toFile, log.Exists()) << "mode " << c.mode;
        if (c.toFile) {
            EXPECT_EQ("hello\r\n", log.Read()) << "mode " << c.mode;
        }
    }
}

TEST(TraceForwarder, LogFileGrowsAtItsEnd) {
    ScratchFile log("append.txt");
    log.Write("earlier run\r\n");
    TraceForwarder forwarder(kTraceModeFileOnly, nullptr, log.Path());

    forwarder.Forward("first ");
    forwarder.Forward("line\r\n");

    EXPECT_EQ("earlier run\r\nfirst line\r\n", log.Read());
}

TEST(TraceForwarder, LineEndsInTheLogFileBecomeCrLf) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\r\nb", "a\r\nb"}, {"a\rb", "a\r\nb"},           {"a\nb", "a\r\nb"},
        {"\n\r", "\r\n\r\n"}, {"\r\r\n\n", "\r\n\r\n\r\n"}, {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, WithCrLfLineEnds(c.text)) << c.text;
    }
}

TEST(TraceForwarder, AnUnwritableLogFileStillLeavesTheViewerItsText) {
    RecordingViewer viewer;
    const std::string missingFolder = ScratchFile("no-such-folder").Path() + "/deeper/_zydebug.txt";
    TraceForwarder forwarder(kTraceModeViewerAndFile, &viewer, missingFolder);

    forwarder.Forward("still shown\n");

    EXPECT_EQ("still shown\n", viewer.Joined());
}

class ThrowingViewer : public TraceViewer {
public:
    void Deliver(std::string_view) override { throw std::runtime_error("viewer gone"); }
};

TEST(TraceForwarder, AFailingViewerIsSwallowed) {
    ThrowingViewer viewer;
    TraceForwarder forwarder(kTraceModeViewerOnly, &viewer, "");
    EXPECT_NO_THROW(forwarder.Forward("lost\n"));
}

TEST(TraceForwarder, LongTextIsCutToChunksAndToTheForwardLimit) {
    RecordingViewer viewer;
    TraceForwarder forwarder(kTraceModeViewerOnly, &viewer, "");
    std::string text;
    for (size_t i = 0; i < kTraceForwardLimit + 500; ++i) text += static_cast<char>('a' + i % 26);

    forwarder.Forward(text);

    EXPECT_EQ(text.substr(0, kTraceForwardLimit), viewer.Joined());
    for (const std::string& chunk : viewer.chunks) EXPECT_LE(chunk.size(), kTraceChunkSize);
}

}  // namespace
}  // namespace pd
