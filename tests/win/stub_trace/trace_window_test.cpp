// The trace channel against a ".ZyDebug." window: what the program writes to
// std::cout arrives complete, in order, in messages of at most 128 characters,
// each in a global atom that is gone again afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>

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
    std::streambuf* const original = std::cout.rdbuf();

    std::string expected;
    {
        ZyDebugChannel channel;
        expected = testing::WriteTestTrace(std::cout);
        TraceFields("a", "b", "c", "d");
        expected += "[a]  [b]  [c]  [d]\r\n";
    }

    EXPECT_EQ(original, std::cout.rdbuf());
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
        std::cout << line << std::flush;
    }
    EXPECT_EQ(0, GlobalFindAtomA(line.c_str()));
}

}  // namespace
}  // namespace pd
