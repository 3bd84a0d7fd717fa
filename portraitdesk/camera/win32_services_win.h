// The pause and the operator messages of the camera operations, on Win32.
#pragma once

#include <windows.h>

#include "portraitdesk/camera/camera_port.h"

namespace pd {

class Win32Clock final : public Clock {
public:
    void Pause(uint32_t ms) override;
};

class Win32OperatorMessages final : public OperatorMessages {
public:
    explicit Win32OperatorMessages(HWND owner = nullptr) : owner_(owner) {}
    // The window the message boxes are modal to; nullptr for none.
    void SetOwner(HWND owner) { owner_ = owner; }
    HWND Owner() const { return owner_; }

    void Show(const std::string& text, const std::string& title,
              MessageIcon icon = MessageIcon::None) override;
    void Beep(uint32_t frequencyHz, uint32_t durationMs) override;

private:
    HWND owner_;
};

}  // namespace pd
