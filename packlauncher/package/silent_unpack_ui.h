// An unpacker UI without a screen, for the publisher's tools, the benchmarks
// and the tests: nothing is shown or traced, every wait returns at once, the
// clock stands still and a disk prompt is answered "Cancel". Derive from it to
// see the boxes and prompts.
#pragma once

#include <cstdint>
#include <string>

#include "packlauncher/package/unpack_host.h"

namespace pd {

class SilentUnpackUi : public UnpackUi {
public:
    void PumpMessages() override {}
    void Wait(uint32_t) override {}
    uint32_t TickCount() override { return 0; }
    void Trace(const std::string&) override {}
    uint32_t ProcessId() override { return 1; }
    void ErrorBox(const std::string&) override {}
    bool AskForDisk(const std::string&, const std::string&, const std::string&, int32_t) override {
        return false;
    }
    void EjectMedium(const std::string&) override {}
    void RegisterAutoPlayMessage() override {}
};

}  // namespace pd
