// The zoom read-out box: cleared on focus, then every change writes the typed
// zoom or refuses it.
#include "portraitdesk/imaging/zoom_readout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "face_test_rig.h"

namespace pd::testing {
namespace {

const std::string kExceeded = Show("Exceeded Max Zoom Range", "Exceeded Max Zoom Range");

// An edit control whose clear notifies the change at once, as EN_CHANGE does.
class FakeEdit final : public ZoomReadoutEdit {
public:
    FakeEdit(Log& log, ZoomReadout& readout) : log_(log), readout_(readout) {}
    void MakeWritable() override { log_.push_back("writable"); }
    void ClearText() override {
        log_.push_back("clear");
        lastOutcome = readout_.OnTextChanged("");
    }
    ZoomEntryOutcome lastOutcome = ZoomEntryOutcome::Written;

private:
    Log& log_;
    ZoomReadout& readout_;
};

struct ReadoutStation : FaceStation {
    ZoomReadout readout{settings, operations, messages};
    FakeEdit edit{log, readout};
};

TEST(ZoomReadout, FocusClearsTheBoxAndIgnoresOnlyThatChange) {
    ReadoutStation station;
    station.readout.OnFocus(station.edit);
    EXPECT_EQ(station.log, Lines({"writable", "clear"}));
    EXPECT_EQ(station.edit.lastOutcome, ZoomEntryOutcome::Ignored);

    EXPECT_EQ(station.readout.OnTextChanged("4"), ZoomEntryOutcome::Written);
    EXPECT_EQ(station.log, Concat({{"writable", "clear"}, WriteZoom(400)}));
}

TEST(ZoomReadout, Typing309WritesEachValueOnTheWay) {
    ReadoutStation station;
    station.readout.OnFocus(station.edit);
    station.log.clear();
    for (const char* text : {"3", "30", "309"}) {
        EXPECT_EQ(station.readout.OnTextChanged(text), ZoomEntryOutcome::Written) << text;
    }
    EXPECT_EQ(station.log, Concat({WriteZoom(300), WriteZoom(3000), WriteZoom(30900)}));
    EXPECT_EQ(station.settings.zoomPosition, 30900);
}

TEST(ZoomReadout, Typing310IsRefusedAfterTheIntermediateWrites) {
    ReadoutStation station;
    station.readout.OnFocus(station.edit);
    station.log.clear();
    station.readout.OnTextChanged("3");
    station.readout.OnTextChanged("31");
    EXPECT_EQ(station.readout.OnTextChanged("310"), ZoomEntryOutcome::Rejected);
    EXPECT_EQ(station.log, Concat({WriteZoom(300), WriteZoom(3100), {kExceeded}}));
    EXPECT_EQ(station.settings.zoomPosition, 31000);  // kept until the next read
}

TEST(ZoomReadout, NumberIsTheLeadingDigits) {
    struct Case {
        const char* text;
        int32_t zoom;
        ZoomEntryOutcome outcome;
    };
    const Case cases[] = {
        {"12abc", 1200, ZoomEntryOutcome::Written},
        {"abc", 0, ZoomEntryOutcome::Written},
        {"", 0, ZoomEntryOutcome::Written},
        {"99999999999", INT32_MAX, ZoomEntryOutcome::Rejected},  // no overflow
    };
    for (const Case& c : cases) {
        ReadoutStation station;
        EXPECT_EQ(station.readout.OnTextChanged(c.text), c.outcome) << c.text;
        EXPECT_EQ(station.settings.zoomPosition, c.zoom) << c.text;
    }
}

TEST(ZoomReadout, TextIsTheZoomDividedByAHundred) {
    EXPECT_EQ(ZoomReadoutText(30900), "309");
    EXPECT_EQ(ZoomReadoutText(12399), "123");
    EXPECT_EQ(ZoomReadoutText(99), "0");
    EXPECT_EQ(ZoomReadoutText(-250), "-2");  // truncated toward zero
}

}  // namespace
}  // namespace pd::testing
