/*
 * Checks where a progress bar sends its events and in what order. A window target takes precedence
 * over an event handler, and the handler over the plain callback. Window reports queue per window
 * until TakePendingReports collects them. Pauses around an event kind and the timer kill at the
 * bar's end go through the platform functions. The tests replace these with recorders that write
 * to one shared log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packlauncher/http/zy_prog_bar.h"

namespace pd {
namespace {

// Everything the bar does, in order, as one log.
std::vector<std::string> g_log;

// Logs mode and count so the expected log shows exactly what the plain callback received.
void RecordCallback(void*, int32_t mode, int32_t count) {
    g_log.push_back("callback " + std::to_string(mode) + " " + std::to_string(count));
}
void RecordPause(uint32_t ms) { g_log.push_back("pause " + std::to_string(ms)); }
void RecordKillTimer(uintptr_t window, int32_t timerId) {
    g_log.push_back("kill " + std::to_string(window) + " " + std::to_string(timerId));
}

class ProgBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        // Reports are queued per window outside any one bar, so those left by an earlier test are
        // drained here.
        TakePendingReports(kWindow);
        TakePendingReports(kOtherWindow);
    }
    static constexpr uintptr_t kWindow = 4242;
    static constexpr uintptr_t kOtherWindow = 77;
};

TEST_F(ProgBarTest, PlainCallbackResetsStepsUpToThePositionAndStepsPerChunk) {
    TProgBar bar(&RecordCallback);
    // The expected log shows mode 0 with count 11 for the range. Every later event, title, text
    // and finish included, arrives as mode 1 with count 1.
    bar.Range(2, 11);
    bar.Title("setup.exe");
    bar.Text("5000/50000 BytesArr");
    bar.Finish();
    EXPECT_EQ(g_log, (std::vector<std::string>{"callback 0 11", "callback 1 1", "callback 1 1",
                                               "callback 1 1", "callback 1 1"}));
}

TEST_F(ProgBarTest, EventHandlerWinsOverThePlainCallback) {
    TProgBar bar(&RecordCallback);
    // The log shows the range as kind 1 with 1 and 11 and the title as kind 5 with its name. The
    // plain callback is never called.
    bar.SetEventHandler([](TProgBar&, int32_t kind, int32_t a, const std::string& text, int32_t b) {
        g_log.push_back("event " + std::to_string(kind) + " " + std::to_string(a) + " " + text +
                        " " + std::to_string(b));
    });
    bar.Range(1, 11);
    bar.Title("setup.exe");
    EXPECT_EQ(g_log, (std::vector<std::string>{"event 1 1  11", "event 5 0 setup.exe 0"}));
}

TEST_F(ProgBarTest, WindowTargetWinsAndCollectsReportsPerWindow) {
    TProgBar other;
    other.SetWindowTarget(kOtherWindow, 1);
    {
        TProgBar bar(&RecordCallback);
        bar.SetEventHandler([](TProgBar&, int32_t, int32_t, const std::string&, int32_t) {
            g_log.push_back("event");
        });
        bar.SetPlatform(&RecordPause, &RecordKillTimer);
        // Timer id 7 is what the bar passes to the kill function for this window when it ends.
        bar.SetWindowTarget(kWindow, 7);
        bar.Range(1, 11);
        other.Title("other.bin");
        bar.Text("5000/50000 BytesArr");

        // Each report carries the bar's address as its sender number, so the expected strings are
        // built from it.
        const std::string sender = std::to_string(reinterpret_cast<uintptr_t>(&bar));
        // Reports read |kind|sender|a|b|text| in event order: the range as kind 1 with 1 and 11,
        // the text as kind 2 with zeros. The other bar's title went to its own window.
        EXPECT_EQ(TakePendingReports(kWindow),
                  (std::vector<std::string>{"|1|" + sender + "|1|11||",
                                            "|2|" + sender + "|0|0|5000/50000 BytesArr|"}));
        // Taking the reports empties that window's queue.
        EXPECT_TRUE(TakePendingReports(kWindow).empty());
        EXPECT_TRUE(g_log.empty());
    }
    // The bar's end stops its window's timer; the other window's report waits.
    EXPECT_EQ(g_log, (std::vector<std::string>{"kill 4242 7"}));
    // The other bar still lives here, and its title report stays queued until taken.
    EXPECT_EQ(TakePendingReports(kOtherWindow).size(), 1u);
}

TEST_F(ProgBarTest, DelaysWaitBeforeAndAfterTheirKindOnly) {
    TProgBar bar(&RecordCallback);
    bar.SetPlatform(&RecordPause, &RecordKillTimer);
    // Each call sets a pause before and after one event kind. A zero pause is not logged, as the
    // finish's lone 50 shows.
    bar.SetDelays(kProgressText, 30, 40);
    bar.SetDelays(kProgressFinish, 0, 50);
    bar.SetDelays(kProgressTitle, 60, 70);  // titles have no delays
    // Expected order: text pauses 30, steps, then pauses 40; the title steps with no pause; finish
    // steps, then pauses 50.
    bar.Text("t");
    bar.Title("n");
    bar.Finish();
    EXPECT_EQ(g_log, (std::vector<std::string>{"pause 30", "callback 1 1", "pause 40",
                                               "callback 1 1", "pause 50"}));
}

TEST_F(ProgBarTest, NoTimerIsKilledWithoutAWindowTarget) {
    {
        TProgBar bar;
        bar.SetPlatform(&RecordPause, &RecordKillTimer);
    }
    // Without a window target, ending the bar calls no platform function.
    EXPECT_TRUE(g_log.empty());
}

TEST(FormatWindowReport, WindowEqualsSeparatedList) {
    // A single report is the window number, "=", then the fields: kProgressTitle as 5, sender 99,
    // two zeros and the name.
    EXPECT_EQ(FormatWindowReport(1234, kProgressTitle, 99, 0, 0, "a.exe"), "1234=|5|99|0|0|a.exe|");
}

}  // namespace
}  // namespace pd
