// The trace line shapes, and that the trace helpers write through whatever
// sink stands behind the trace output.
#include <gtest/gtest.h>

#include <stdexcept>

#include "packlauncher/trace/zy_debug.h"
#include "packlauncher/trace/zy_debug_driver.h"
#include "trace_test_support.h"

namespace pd {
namespace {

using testing::RecordingViewer;

TEST(TraceLines, FieldsAreBracketedAndSeparatedByTwoSpaces) {
    EXPECT_EQ("[GET]  [200]  []  [C:\\a b\\x.exe]",
              FormatTraceFields("GET", "200", "", "C:\\a b\\x.exe"));
}

TEST(TraceLines, ExceptionLineShowsContextExtraAndMessage) {
    const std::runtime_error error("disk full");
    EXPECT_EQ(" --- UnpackBlock --- block 3 --- disk full",
              FormatTraceException(error, "UnpackBlock", "block 3"));
    EXPECT_EQ(" --- UnpackBlock --- disk full", FormatTraceException(error, "UnpackBlock", ""));
}

// Puts a driver behind the trace output for one test and takes it away again.
class TraceThroughDriver : public ::testing::Test {
protected:
    TraceThroughDriver() : previous_(SetTraceSink(&driver_)) {}
    ~TraceThroughDriver() override { SetTraceSink(previous_); }

    RecordingViewer viewer_;
    TraceForwarder forwarder_{kTraceModeViewerOnly, &viewer_, ""};
    TraceTextDriver driver_{forwarder_};
    TraceSink* previous_;
};

TEST_F(TraceThroughDriver, TraceHelpersWriteWholeLinesToTheTraceOutput) {
    TraceLine("1234 ==== STUB START ====> packlauncher.exe /hide<");
    TraceFields("a", "b", "c", "d");
    TraceException(std::runtime_error("boom"), "Tick", "");
    TraceLine("");

    EXPECT_EQ(
        (std::vector<std::string>{"1234 ==== STUB START ====> packlauncher.exe /hide<\r\n",
                                  "[a]  [b]  [c]  [d]\r\n", " --- Tick --- boom\r\n", "\r\n"}),
        viewer_.chunks);
}

}  // namespace
}  // namespace pd
