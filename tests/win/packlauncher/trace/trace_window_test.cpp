// The trace channel against a ".ZyDebug." window: what the program writes to
// its trace output arrives complete, in order, in messages of at most 128 characters,
// each in a global atom that is gone again afterwards.
#include <gtest/gtest.h>
#include <windows.h>


#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/trace/zy_debug_win.h"
#include "trace_win_support.h"

namespace pd {
namespace {

using testing::HostedViewer;
using testing::ReceivedChunk;

TEST(TraceChannel, LongLinesReachTheViewerWindowInOrderInChunksOfAtMost128) {
    HostedViewer viewer;
    ASSERT_TRUE(viewer.IsReady());
    TraceSink* const original = SetTraceSink(nullptr);
    SetTraceSink(original);

    std::string expected;
    {
        ZyDebugChannel channel;
        expected = testing::WriteTestTrace();
        TraceFields("a", "b", "c", "d");
        expected += "[a]  [b]  [c]  [d]\r\n";
    }

    EXPECT_EQ(original, SetTraceSink(original));
    EXPECT_EQ(expected, viewer.Joined());
    ASSERT_GT(viewer.received.size(), 3u);
    for (const ReceivedChunk& chunk : viewer.received) {
        EXPECT_EQ(static_cast<WPARAM>(kTraceSenderId), chunk.sender);
        EXPECT_FALSE(chunk.text.empty());
        EXPECT_LE(chunk.text.size(), kTraceChunkSize);
        EXPECT_EQ(0, GlobalFindAtomA(chunk.text.c_str())) << "atom left for: " << chunk.text;
    }
}

TEST(TraceChannel, WithoutAViewerTheTraceLeavesNoAtom) {
    ASSERT_EQ(nullptr, FindWindowA(kTraceViewerClass, nullptr));
    const std::string line = "nobody listens " + std::to_string(GetCurrentProcessId());
    {
        ZyDebugChannel channel;
        TraceWrite(line);
        TraceFlush();
    }
    EXPECT_EQ(0, GlobalFindAtomA(line.c_str()));
}

}  // namespace
}  // namespace pd
