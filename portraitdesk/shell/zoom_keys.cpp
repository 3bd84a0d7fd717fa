/*
 * Turns key presses and cursor messages into camera zoom commands sent through the host. A zoom
 * starts on the first press of keypad plus or minus, or of the left button over a zoom button, and
 * ends with VcCmdZoomStop on release. The held flags drop auto-repeated key-downs, so one press
 * sends one start command. Presses and releases of Shift and Ctrl re-send a running keypad zoom at
 * the new speed. The arrows share arrowRepeats_, which counts their first key-downs before a key
 * counts as held. Every command goes out with size 4 except the arrow step, which is sent with 0.
 */
#include "portraitdesk/shell/zoom_keys.h"

#include "portraitdesk/camera/vc_controls.h"
#include "portraitdesk/settings/station_settings.h"

namespace pd {
namespace {

// Up sends one step command for each counted key-down, while Down, Left and Right only pass their
// first four on. Example: the fifth auto-repeated Down sets downHeld_ and is swallowed unless a
// modifier is held.
constexpr uint32_t kArrowSteps = 4;       // key-downs that step the camera before holding
// The release pause runs before the stop in KeypadUp and after each arrow release. The button
// pause runs before the stop when the mouse moves over the button, and the cursor-left pause runs
// after the stop.
constexpr uint32_t kKeyReleasePauseMs = 85;
constexpr uint32_t kButtonReleasePauseMs = 75;
constexpr uint32_t kCursorLeftPauseMs = 100;

// The In button and the keypad show kZoomLockedComma; the Out button shows kZoomLockedStops.
const char kZoomLockedTitle[] = "Zoom Locked";
const char kZoomLockedComma[] = "Zoom is locked, See administrator";
const char kZoomLockedStops[] = "Zoom is locked. See administrator.";

}  // namespace

void ZoomKeys::Reset() {
    // Only clears state: nothing is sent to the camera.
    zoomButtonHeld_ = shiftHeld_ = ctrlHeld_ = plusHeld_ = minusHeld_ = false;
    upHeld_ = downHeld_ = leftHeld_ = rightHeld_ = false;
    arrowRepeats_ = 0;
}

// Example with ptzSpeed 1 and both modifiers held: the keyboard (shiftFirst true) gets the slow
// command and the mouse gets the fast one. With no modifier held, both get the medium command.
int32_t ZoomKeys::StartCommand(bool zoomIn, bool shiftFirst) const {
    const int32_t fast = zoomIn ? vc::VcCmdZoomInFast : vc::VcCmdZoomOutFast;
    const int32_t slow = zoomIn ? vc::VcCmdZoomInSlow : vc::VcCmdZoomOutSlow;
    const int32_t medium = zoomIn ? vc::VcCmdZoomInMedium : vc::VcCmdZoomOutMedium;
    if (shiftFirst) {
        if (shiftHeld_) return slow;
        if (ctrlHeld_) return fast;
    } else {
        if (ctrlHeld_) return fast;
        if (shiftHeld_) return slow;
    }
    // Any other ptzSpeed, including negative ones, selects medium.
    switch (settings_.ptzSpeed) {
        case 0:
            return slow;
        case 2:
            return fast;
        default:
            return medium;
    }
}

KeyVerdict ZoomKeys::KeypadDown(bool zoomIn) {
    // The held flag is not checked yet, so every auto-repeat shows the message again. No command
    // is sent and the key goes on to the dialog.
    if (settings_.lockZoom == 1) {
        host_.ShowMessage(kZoomLockedComma, kZoomLockedTitle);
        return KeyVerdict::PassOn;
    }
    bool& held = zoomIn ? plusHeld_ : minusHeld_;
    if (held) return KeyVerdict::Swallow;  // auto-repeat: the motor already runs
    host_.SendCommand(StartCommand(zoomIn, true), 4);
    held = true;
    // With a modifier held the key also reaches the dialog's normal handling.
    return shiftHeld_ || ctrlHeld_ ? KeyVerdict::PassOn : KeyVerdict::Swallow;
}

// The stop is sent even when the key-down sent no start, as when the zoom is locked.
KeyVerdict ZoomKeys::KeypadUp(bool zoomIn) {
    (zoomIn ? plusHeld_ : minusHeld_) = false;
    host_.Pause(kKeyReleasePauseMs);
    host_.SendCommand(vc::VcCmdZoomStop, 4);
    host_.RefreshZoomReadout();
    arrowRepeats_ = 0;
    return KeyVerdict::Swallow;
}

// While counting, held stays false, so the first key-down after the count is reached marks the key
// as held.
KeyVerdict ZoomKeys::ArrowDown(bool& held) {
    if (arrowRepeats_ < kArrowSteps) {
        ++arrowRepeats_;
        held = false;
        return KeyVerdict::PassOn;
    }
    if (held) return KeyVerdict::Swallow;
    held = true;
    return shiftHeld_ || ctrlHeld_ ? KeyVerdict::PassOn : KeyVerdict::Swallow;
}

KeyVerdict ZoomKeys::KeyDown(ZoomKey key) {
    switch (key) {
        case ZoomKey::Shift:
        case ZoomKey::Ctrl: {
            bool& held = key == ZoomKey::Shift ? shiftHeld_ : ctrlHeld_;
            // An auto-repeated modifier key-down changes nothing.
            if (held) return KeyVerdict::PassOn;
            held = true;
            // A running keypad zoom changes to the modifier's speed.
            if (!AnyArrowHeld()) {
                const bool shift = key == ZoomKey::Shift;
                // Plus is checked first, so with both keypad keys held only the zoom-in command is
                // re-sent.
                if (plusHeld_) {
                    host_.SendCommand(shift ? vc::VcCmdZoomInSlow : vc::VcCmdZoomInFast, 4);
                } else if (minusHeld_) {
                    host_.SendCommand(shift ? vc::VcCmdZoomOutSlow : vc::VcCmdZoomOutFast, 4);
                }
            }
            return KeyVerdict::PassOn;
        }
        case ZoomKey::Up:
            // Unlike the other arrows, Up is never swallowed on key-down.
            if (arrowRepeats_ < kArrowSteps) {
                ++arrowRepeats_;
                host_.SendCommand(vc::VcCmdKeyStep, 0);
                upHeld_ = false;
            } else {
                upHeld_ = true;
            }
            return KeyVerdict::PassOn;
        case ZoomKey::Down:
            return ArrowDown(downHeld_);
        case ZoomKey::Left:
            return ArrowDown(leftHeld_);
        case ZoomKey::Right:
            return ArrowDown(rightHeld_);
        case ZoomKey::KeypadPlus:
            return KeypadDown(true);
        case ZoomKey::KeypadMinus:
            return KeypadDown(false);
        case ZoomKey::Other:
            break;
    }
    return KeyVerdict::PassOn;
}

KeyVerdict ZoomKeys::KeyUp(ZoomKey key) {
    switch (key) {
        case ZoomKey::Shift:
        case ZoomKey::Ctrl:
            (key == ZoomKey::Shift ? shiftHeld_ : ctrlHeld_) = false;
            // Back to the medium speed for a keypad zoom that still runs.
            if (!AnyArrowHeld()) {
                if (plusHeld_) {
                    host_.SendCommand(vc::VcCmdZoomInMedium, 4);
                } else if (minusHeld_) {
                    host_.SendCommand(vc::VcCmdZoomOutMedium, 4);
                }
            }
            return KeyVerdict::PassOn;
        case ZoomKey::Up:
            // Releasing Up also takes the keyboard focus away from every control.
            host_.RemoveKeyboardFocus();
            upHeld_ = false;
            host_.Pause(kKeyReleasePauseMs);
            arrowRepeats_ = 0;
            return KeyVerdict::Swallow;
        case ZoomKey::Down:
            downHeld_ = false;
            host_.Pause(kKeyReleasePauseMs);
            arrowRepeats_ = 0;
            return KeyVerdict::Swallow;
        case ZoomKey::Left:
            host_.Pause(kKeyReleasePauseMs);
            leftHeld_ = false;
            arrowRepeats_ = 0;
            return KeyVerdict::Swallow;
        case ZoomKey::Right:
            leftHeld_ = false;
            rightHeld_ = false;
            host_.Pause(kKeyReleasePauseMs);
            arrowRepeats_ = 0;
            return KeyVerdict::Swallow;
        case ZoomKey::KeypadPlus:
            return KeypadUp(true);
        case ZoomKey::KeypadMinus:
            return KeypadUp(false);
        case ZoomKey::Other:
            break;
    }
    return KeyVerdict::PassOn;
}

// Example: a press over In sends one start command. A later move over the button sends the stop,
// and a message for any other window also ends the zoom.
CursorVerdict ZoomKeys::Cursor(ZoomButton button, bool leftButtonDown, bool mouseMove) {
    if (button != ZoomButton::None && leftButtonDown) {
        if (settings_.lockZoom == 1) {
            host_.ShowMessage(button == ZoomButton::In ? kZoomLockedComma : kZoomLockedStops,
                              kZoomLockedTitle);
            return CursorVerdict::Handled;
        }
        // Further press messages while the zoom runs send nothing more.
        if (!zoomButtonHeld_) {
            host_.SendCommand(StartCommand(button == ZoomButton::In, false), 4);
            zoomButtonHeld_ = true;
        }
        return CursorVerdict::Handled;
    }
    // With no button zoom running, every message not caught above gets the default cursor
    // processing.
    if (!zoomButtonHeld_) return CursorVerdict::Default;
    if (button != ZoomButton::None && mouseMove) {
        // The button held the mouse while pressed: the first move over it comes
        // after the release.
        zoomButtonHeld_ = false;
        host_.Pause(kButtonReleasePauseMs);
        host_.SendCommand(vc::VcCmdZoomStop, 4);
        host_.RefreshZoomReadout();
        return CursorVerdict::Handled;
    }
    // The cursor is over another window, or over a button without a press or a move. Here the stop
    // goes out before the pause, and the arrow count is cleared too.
    host_.SendCommand(vc::VcCmdZoomStop, 4);
    host_.RefreshZoomReadout();
    host_.Pause(kCursorLeftPauseMs);
    zoomButtonHeld_ = false;
    arrowRepeats_ = 0;
    return CursorVerdict::Default;
}

}  // namespace pd
