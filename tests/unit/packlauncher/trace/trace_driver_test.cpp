// The text driver behind standard output: what reaches the viewer, in which
// chunks, for the texts the stub writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packlauncher/trace/zy_debug_driver.h"
#include "trace_test_support.h"

namespace pd {
namespace {

using testing::RecordingViewer;

struct DriverCase {
    const char* name;
    std::string written;
    std::vector<std::string> expectedChunks;
};

std::vector<DriverCase> DriverCases() {
    const std::string line300(300, 'a');
    const std::string line126(126, 'b');
    const std::string line127(127, 'c');
    return {
        {"ShortLineIsOneChunkWithCrLf", "short line\n", {"short line\r\n"}},
        {"CrLfIsKeptAsItIs", "one\r\ntwo\n", {"one\r\n", "two\r\n"}},
        {"EmptyLineIsJustTheLineEnd", "\n", {"\r\n"}},
        {"LongLineArrivesIn128ByteChunks",
         line300 + "\n",
         {line300.substr(0, 128), line300.substr(128, 128), line300.substr(256) + "\r\n"}},
        {"LineThatFillsTheBufferExactlyIsOneChunk", line126 + "\n", {line126 + "\r\n"}},
        {"LineEndSplitAcrossAFullBuffer", line127 + "\n", {line127 + "\r", "\n"}},
        {"UnfinishedLineWaitsForTheLineEnd", "abc", {}},
        {"LoneCrIsNoLineEnd", "a\rb\n", {"a\rb\r\n"}},
    };
}

TEST(TraceTextDriver, DeliversCompleteLinesAndFullBuffers) {
    for (const DriverCase& c : DriverCases()) {
        RecordingViewer viewer;
        TraceForwarder forwarder(kTraceModeViewerOnly, &viewer, "");
        TraceTextDriver driver(forwarder);
        driver.Write(c.written);
        EXPECT_EQ(c.expectedChunks, viewer.chunks) << c.name;
    }
}

TEST(TraceTextDriver, ManyLinesArriveCompleteInOrderAndNoChunkExceeds128) {
    RecordingViewer viewer;
    TraceForwarder forwarder(kTraceModeViewerOnly, &viewer, "");
    TraceTextDriver driver(forwarder);

    std::string expected;
    for (int line = 0; line < 6; ++line) {
        // Lines of many lengths, written piecewise.
        std::string text = "line " + std::to_string(line) + ": ";
        text += std::string(static_cast<size_t>(line) * 97, static_cast<char>('A' + line));
        driver.Write(text.substr(0, 5));
        driver.Write(text.substr(5));
        driver.Write("\n");
        expected += text + "\r\n";
    }

    EXPECT_EQ(expected, viewer.Joined());
    for (const std::string& chunk : viewer.chunks) {
        EXPECT_FALSE(chunk.empty());
        EXPECT_LE(chunk.size(), kTraceChunkSize);
    }
}

TEST(TraceTextDriver, FlushAndDestructionHandOverAnUnfinishedLine) {
    RecordingViewer viewer;
    TraceForwarder forwarder(kTraceModeViewerOnly, &viewer, "");
    {
        TraceTextDriver driver(forwarder);
        driver.Write("flushed");
        driver.Flush();
        EXPECT_EQ(std::vector<std::string>{"flushed"}, viewer.chunks);
        driver.Write("left over");
    }
    EXPECT_EQ((std::vector<std::string>{"flushed", "left over"}), viewer.chunks);
}

// A viewer on the writing thread that traces while its own chunk is forwarded
// must neither deadlock nor disturb the chunk being forwarded.
class TracingViewer : public TraceViewer {
public:
    void Deliver(std::string_view chunk) override {
        chunks.emplace_back(chunk);
        if (out != nullptr) {
            out->Write("from the viewer\n");
            out->Flush();
        }
    }
    TraceSink* out = nullptr;
    std::vector<std::string> chunks;
};

TEST(TraceTextDriver, TraceWrittenByTheViewerWhileForwardingIsDropped) {
    TracingViewer viewer;
    TraceForwarder forwarder(kTraceModeViewerOnly, &viewer, "");
    TraceTextDriver driver(forwarder);
    viewer.out = &driver;

    driver.Write("first\n");
    driver.Write("second\n");

    EXPECT_EQ((std::vector<std::string>{"first\r\n", "second\r\n"}), viewer.chunks);
}

}  // namespace
}  // namespace pd
