// Fuzz entry: a command line, as the stub and the setup engine get it from
// whoever starts them. The first line is the program's own path, the rest the
// command line; the stub's switches and the engine's options are looked up.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_text.h"
#include "packlauncher/support/command_line.h"
#include "packlauncher/support/sub.h"
#include "tools/setupengine/engine_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pd;
    fuzz::FuzzText input(data, size);
    // A program's path is at most 260 characters.
    const std::string_view exePath = input.Line().substr(0, 260);
    const std::string_view commandLine = input.Rest();

    const std::string tail = GetCommandTail(commandLine, exePath);
    FUZZ_CHECK(tail == SUB::Trim(tail));
    static const char* const keys[] = {"/hide",    "/SpanCdLvl=", "/SpanDiskFName1=",
                                       "/OriginExe=", "/STOP=",    "/WM_MSG=",
                                       "/TEST=",   "/_ZZ=",       "/WAIT=",
                                       "/DELAY=",  "/TRANSIENT=", "/SleepX=",
                                       "-x",       "TargetDir",   "",
                                       "/",        "=",           "\""};
    for (const char* key : keys) {
        const std::string value = GetParamStr(tail, key, "\x01none");
        FUZZ_CHECK(value == "\x01none" || value == SUB::Trim(value));
        (void)GetParamInt(tail, key, -7);
        (void)HasSwitch(tail, key);
    }
    (void)GetParamStr(commandLine, exePath, "");
    (void)HasSwitch(commandLine, exePath);

    const engine::EngineOptions options = engine::ParseEngineCommandLine(commandLine, exePath);
    FUZZ_CHECK(options.delayMs >= 0 && options.delayMs <= engine::kMaxDelayMs);
    (void)engine::FindSwitchValue(commandLine, exePath);
    return 0;
}
