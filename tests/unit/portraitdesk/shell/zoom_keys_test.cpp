#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portraitdesk/settings/station_settings.h"
#include "portraitdesk/shell/zoom_keys.h"

namespace pd {
namespace {

// Records what the zoom handling did, in order, as short words.
class RecordingHost : public ZoomKeysHost {
public:
    void SendCommand(int32_t opcode, int32_t size) override {
        log.push_back("cmd " + std::to_string(opcode) + (size == 0 ? "/0" : ""));
    }
    void Pause(uint32_t ms) override { log.push_back("pause " + std::to_string(ms)); }
    void RefreshZoomReadout() override { log.push_back("readout"); }
    void ShowMessage(const char* text, const char* title) override {
        log.push_back(std::string("box ") + title + ": " + text);
    }
    void RemoveKeyboardFocus() override { log.push_back("unfocus"); }
    std::vector<std::string> log;
};

struct Event {
    enum Kind { Down, Up, Press, Move, Elsewhere } kind;
    ZoomKey key = ZoomKey::Other;
    ZoomButton button = ZoomButton::None;
};

Event KeyDown(ZoomKey key) { return {Event::Down, key}; }
Event KeyUp(ZoomKey key) { return {Event::Up, key}; }
Event Press(ZoomButton button) { return {Event::Press, ZoomKey::Other, button}; }
Event Move(ZoomButton button) { return {Event::Move, ZoomKey::Other, button}; }
Event Elsewhere() { return {Event::Elsewhere}; }

struct Scenario {
    const char* name;
    int32_t ptzSpeed;
    int32_t lockZoom;
    std::vector<Event> events;
    std::vector<std::string> expectedLog;
    std::vector<char> expectedVerdicts;  // 'p' passed on / handled, 's' swallowed / default
};

std::vector<char> Play(const Scenario& scenario, RecordingHost& host) {
    StationSettings settings;
    settings.ptzSpeed = scenario.ptzSpeed;
    settings.lockZoom = scenario.lockZoom;
    ZoomKeys keys(settings, host);
    keys.Reset();
    std::vector<char> verdicts;
    for (const Event& e : scenario.events) {
        switch (e.kind) {
            case Event::Down:
                verdicts.push_back(keys.KeyDown(e.key) == KeyVerdict::PassOn ? 'p' : 's');
                break;
            case Event::Up:
                verdicts.push_back(keys.KeyUp(e.key) == KeyVerdict::PassOn ? 'p' : 's');
                break;
            case Event::Press:
                verdicts.push_back(keys.Cursor(e.button, true, false) == CursorVerdict::Handled
                                       ? 'p'
                                       : 's');
                break;
            case Event::Move:
                verdicts.push_back(keys.Cursor(e.button, false, true) == CursorVerdict::Handled
                                       ? 'p'
                                       : 's');
                break;
            case Event::Elsewhere:
                verdicts.push_back(
                    keys.Cursor(ZoomButton::None, false, true) == CursorVerdict::Handled ? 'p'
                                                                                         : 's');
                break;
        }
    }
    return verdicts;
}

TEST(ZoomKeys, KeyboardAndMouseSequences) {
    using K = ZoomKey;
    using B = ZoomButton;
    const Scenario scenarios[] = {
        {"keypad plus held with Ctrl pressed and released meanwhile",
         1, 0,
         {KeyDown(K::KeypadPlus), KeyDown(K::KeypadPlus), KeyDown(K::Ctrl), KeyUp(K::Ctrl),
          KeyUp(K::KeypadPlus)},
         {"cmd 1", "cmd 23", "cmd 1", "pause 85", "cmd 3", "readout"},
         {'s', 's', 'p', 'p', 's'}},
        {"keypad minus with Shift held first starts slow and passes the key on",
         1, 0,
         {KeyDown(K::Shift), KeyDown(K::KeypadMinus), KeyUp(K::KeypadMinus)},
         {"cmd 22", "pause 85", "cmd 3", "readout"},
         {'p', 'p', 's'}},
        {"keypad speed follows PTZSpeed",
         2, 0,
         {KeyDown(K::KeypadPlus), KeyUp(K::KeypadPlus), KeyDown(K::KeypadMinus)},
         {"cmd 23", "pause 85", "cmd 3", "readout", "cmd 24"},
         {'s', 's', 's'}},
        {"locked zoom from the keypad",
         1, 1,
         {KeyDown(K::KeypadPlus), KeyDown(K::KeypadMinus)},
         {"box Zoom Locked: Zoom is locked, See administrator",
          "box Zoom Locked: Zoom is locked, See administrator"},
         {'p', 'p'}},
        {"Up steps the camera four times, then only holds",
         1, 0,
         {KeyDown(K::Up), KeyDown(K::Up), KeyDown(K::Up), KeyDown(K::Up), KeyDown(K::Up),
          KeyUp(K::Up)},
         {"cmd 161/0", "cmd 161/0", "cmd 161/0", "cmd 161/0", "unfocus", "pause 85"},
         {'p', 'p', 'p', 'p', 'p', 's'}},
        {"Down after four key-downs is held and then swallowed; release resets the counter",
         1, 0,
         {KeyDown(K::Down), KeyDown(K::Down), KeyDown(K::Down), KeyDown(K::Down),
          KeyDown(K::Down), KeyDown(K::Down), KeyUp(K::Down), KeyDown(K::Down)},
         {"pause 85"},
         {'p', 'p', 'p', 'p', 's', 's', 's', 'p'}},
        {"a held arrow keeps the modifier from switching the keypad zoom",
         1, 0,
         {KeyDown(K::Left), KeyDown(K::Left), KeyDown(K::Left), KeyDown(K::Left),
          KeyDown(K::Left), KeyDown(K::KeypadPlus), KeyDown(K::Shift), KeyUp(K::Right),
          KeyDown(K::Ctrl)},
         {"cmd 1", "pause 85", "cmd 23"},
         {'p', 'p', 'p', 'p', 's', 's', 'p', 's', 'p'}},
        {"mouse press runs the zoom until the first move after the release",
         1, 0,
         {Press(B::In), Press(B::In), Move(B::In)},
         {"cmd 1", "pause 75", "cmd 3", "readout"},
         {'p', 'p', 'p'}},
        {"mouse tests Ctrl before Shift",
         0, 0,
         {KeyDown(K::Shift), KeyDown(K::Ctrl), Press(B::Out), Elsewhere()},
         {"cmd 24", "cmd 3", "readout", "pause 100"},
         {'p', 'p', 'p', 's'}},
        {"locked zoom buttons have their own texts",
         1, 1,
         {Press(B::In), Press(B::Out), Move(B::In)},
         {"box Zoom Locked: Zoom is locked, See administrator",
          "box Zoom Locked: Zoom is locked. See administrator."},
         {'p', 'p', 's'}},
    };
    for (const Scenario& scenario : scenarios) {
        RecordingHost host;
        const std::vector<char> verdicts = Play(scenario, host);
        EXPECT_EQ(host.log, scenario.expectedLog) << scenario.name;
        EXPECT_EQ(verdicts, scenario.expectedVerdicts) << scenario.name;
    }
}

}  // namespace
}  // namespace pd
