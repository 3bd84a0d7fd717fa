// The three things the camera operations need from the outside world, as small
// interfaces: the camera library itself, a way to pause, and a way to tell the
// operator something. Production code binds them to VCIORX2.dll, Sleep and
// MessageBox/Beep; tests bind them to fakes that record every call.
#pragma once

#include <cstdint>
#include <string>

#include "vc_controls.h"

namespace pd {

class CameraPort {
public:
    virtual ~CameraPort() = default;
    virtual int32_t Open() = 0;   // 0 = opened
    virtual void Close() = 0;
    // 0 = accepted. size is 4, or 0 for a few command writes.
    virtual int32_t SetControl(int32_t control, int32_t value, int32_t size = 4) = 0;
    virtual int32_t GetControl(int32_t control) = 0;
    // 0 = a frame was written.
    virtual int32_t GetImage(uint8_t* pixels, uint32_t bufferSize) = 0;
    virtual void GetFaceInfo(vc::VcFaceInfo& info) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Blocks the calling thread for ms milliseconds.
    virtual void Pause(uint32_t ms) = 0;
};

enum class MessageIcon { None, Information, Warning, Error };

class OperatorMessages {
public:
    virtual ~OperatorMessages() = default;
    // A modal message box with an OK button.
    virtual void Show(const std::string& text, const std::string& title,
                      MessageIcon icon = MessageIcon::None) = 0;
    virtual void Beep(uint32_t frequencyHz, uint32_t durationMs) = 0;
};

}  // namespace pd
