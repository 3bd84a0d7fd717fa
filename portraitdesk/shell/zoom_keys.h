// The motor zoom driven from the main window: press-and-hold on the two zoom
// buttons (seen through the cursor messages, since push buttons do not report
// press and release) and the keyboard (keypad plus and minus with Shift and
// Ctrl, the arrows). Portable: the dialog feeds it events and it drives the
// camera through a small interface.
#pragma once

#include <cstdint>

namespace pd {

struct StationSettings;

// What the zoom handling does to the outside world.
class ZoomKeysHost {
public:
    virtual ~ZoomKeysHost() = default;
    virtual void SendCommand(int32_t opcode, int32_t size) = 0;  // to the camera
    virtual void Pause(uint32_t ms) = 0;
    virtual void RefreshZoomReadout() = 0;  // reads the zoom and shows it / 100
    virtual void ShowMessage(const char* text, const char* title) = 0;
    virtual void RemoveKeyboardFocus() = 0;  // no control keeps the focus
};

enum class ZoomKey { Shift, Ctrl, Up, Down, Left, Right, KeypadPlus, KeypadMinus, Other };

// Whether the dialog's normal keyboard handling still sees the key message.
enum class KeyVerdict { PassOn, Swallow };

// Whether the cursor message was handled (no default cursor processing).
enum class CursorVerdict { Handled, Default };

enum class ZoomButton { None, In, Out };

class ZoomKeys {
public:
    ZoomKeys(const StationSettings& settings, ZoomKeysHost& host)
        : settings_(settings), host_(host) {}

    // All held flags and the arrow counter cleared (start-up).
    void Reset();
    void ReleaseZoomButton() { zoomButtonHeld_ = false; }

    KeyVerdict KeyDown(ZoomKey key);
    KeyVerdict KeyUp(ZoomKey key);

    // A cursor message: `button` is the zoom button under the cursor (None for
    // any other window), the mouse message is a left-button press or a move.
    CursorVerdict Cursor(ZoomButton button, bool leftButtonDown, bool mouseMove);

    bool zoomButtonHeld() const { return zoomButtonHeld_; }
    uint32_t arrowRepeats() const { return arrowRepeats_; }

private:
    // The start command of a zoom by its modifiers and "PTZSpeed". The mouse
    // tests Ctrl first, the keyboard Shift first.
    int32_t StartCommand(bool zoomIn, bool shiftFirst) const;
    bool AnyArrowHeld() const { return upHeld_ || downHeld_ || leftHeld_ || rightHeld_; }
    KeyVerdict KeypadDown(bool zoomIn);
    KeyVerdict KeypadUp(bool zoomIn);
    KeyVerdict ArrowDown(bool& held);

    const StationSettings& settings_;
    ZoomKeysHost& host_;
    bool zoomButtonHeld_ = false;
    bool shiftHeld_ = false;
    bool ctrlHeld_ = false;
    bool plusHeld_ = false;
    bool minusHeld_ = false;
    bool upHeld_ = false;
    bool downHeld_ = false;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    uint32_t arrowRepeats_ = 0;
};

}  // namespace pd
