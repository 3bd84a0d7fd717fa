/*
 * Starts a console program through CreateProcessA, with three pipes as its standard streams, then
 * polls its output and error pipes until the process has ended and a pass brings nothing new. Pipe
 * makes each pipe with only the child's end inheritable. ReadAvailable peeks before it reads, so
 * the loop never blocks on an empty pipe. Capture appends each read to the result, forwards it to
 * the callback and notes an abort. After the loop, an optional wait and a final drain take late
 * output, and the exit code is read from the process.
 */
#include "packlauncher/process/exec_pipe_win.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "packlauncher/process/wait_win.h"
#include "packlauncher/support/handle_win.h"

namespace pd {

namespace {

// Caps one read, so a full pipe is taken in pieces of at most 30000 bytes.
constexpr DWORD kMaxReadBytes = 30000;
// The code GetExitCodeProcess gives for a running process; it is also the value left in place when
// that call fails.
constexpr DWORD kStillActive = 259;

// One pipe: the child's end is inherited, ours is not.
struct Pipe {
    KernelHandle read;
    KernelHandle write;
    bool Create(bool childReads) {
        SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        // Both ends start inheritable; without the next step the child would also hold our end,
        // and for the input pipe its standard input would then never reach end of file.
        if (!CreatePipe(read.Out(), write.Out(), &inherit, 0)) return false;
        // For the input pipe the child reads, so our end is the write end; for output and error
        // pipes it is the read end.
        HANDLE ours = childReads ? write.Get() : read.Get();
        return SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0) != FALSE;
    }
};

std::string SystemErrorText(DWORD error) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    // On failure of FormatMessageA the text falls back to "Error " and the number, for example
    // "Error 5". The loop below strips the trailing CR, LF and spaces the system text ends with.
    std::string text = length > 0 ? std::string(buffer, length) : "Error " + std::to_string(error);
    if (buffer != nullptr) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Reads what the pipe holds now (never blocks), at most 30000 bytes at a time,
// in the ANSI code page. Empty when nothing is waiting.
std::string ReadAvailable(HANDLE pipe) {
    DWORD available = 0;
    // A failed peek counts as an empty pipe, so a closed or broken pipe just reads as nothing
    // waiting.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) {
        return {};
    }
    std::vector<char> bytes(std::min(available, kMaxReadBytes));
    DWORD read = 0;
    if (!ReadFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
    // Converts in place, and only the bytes actually read.
    OemToCharBuffA(bytes.data(), bytes.data(), read);
    return std::string(bytes.data(), read);
}

struct Capture {
    HANDLE output;
    HANDLE errors;
    const CaptureCallback& onText;
    CaptureResult& result;
    bool abortRequested = false;

    // Collects one read of each stream; returns whether anything arrived.
    bool Collect() {
        bool arrived = false;
        // Output is read before error on each pass; a false answer from the callback only sets the
        // flag, so both streams are still read in that pass.
        for (bool fromErrors : {false, true}) {
            const std::string text = ReadAvailable(fromErrors ? errors : output);
            if (text.empty()) continue;
            arrived = true;
            (fromErrors ? result.errors : result.output) += text;
            if (onText && !onText(text, fromErrors)) abortRequested = true;
        }
        return arrived;
    }
};

}  // namespace

bool RunAndCapture(const std::string& command, const std::string& parameters, int32_t showMode,
                   const CaptureCallback& onText, uint32_t waitAfterEndMs, CaptureResult& result) {
    // Clears any earlier contents, so a reused result starts empty.
    result = CaptureResult{};
    std::string commandLine = BuildCommandLine(command, parameters);
    // Checked before any pipe is made, so nothing has to be closed on this path.
    if (commandLine.size() > kMaxCommandLine) {
        result.exitCode = kStartFailedExitCode;
        result.errorText = "Command line is too long";
        return false;
    }

    Pipe input, output, errors;
    STARTUPINFOA startup = {};
    PROCESS_INFORMATION started = {};
    // The child reads the input pipe and writes the other two; && stops at the first failure, so
    // GetLastError below reports that step.
    bool ready = input.Create(true) && output.Create(false) && errors.Create(false);
    if (ready) {
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showMode);
        startup.hStdInput = input.read.Get();
        startup.hStdOutput = output.write.Get();
        startup.hStdError = errors.write.Get();
        // TRUE lets the child inherit the three ends still marked inheritable; CreateProcessA
        // takes a non-const buffer, hence commandLine.data().
        ready = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &started) != FALSE;
    }
    if (!ready) {
        result.exitCode = kStartFailedExitCode;
        result.errorText = StartFailureText(command, SystemErrorText(GetLastError()));
        return false;
    }
    KernelHandle process(started.hProcess);
    KernelHandle thread(started.hThread);
    // Only the child holds its ends now: its input reads end of file at once.
    input.read.Close();
    input.write.Close();
    output.write.Close();
    errors.write.Close();

    Capture capture{output.read.Get(), errors.read.Get(), onText, result};
    bool ended = false;
    bool arrived = false;
    bool anyArrived = false;
    // The end is taken from the process handle, not from the exit code: a
    // program may itself exit with 259.
    while (!ended || arrived) {
        // With a callback, each turn waits 1 ms so text reaches it quickly; without one, 100 ms.
        // Once any text has arrived, 10 ms is taken off: 100 becomes 90 and 1 becomes 0.
        DWORD waitMs = onText ? 1 : 100;
        if (anyArrived) waitMs = waitMs > 10 ? waitMs - 10 : 0;
        // Once the end is seen, the wait is 0 and ended stays true; the loop keeps draining while
        // passes bring text and stops at the first empty one.
        ended = WaitForSingleObject(process.Get(), ended ? 0 : waitMs) == WAIT_OBJECT_0;
        arrived = capture.Collect();
        anyArrived = anyArrived || arrived;
        if (capture.abortRequested) {
            TerminateProcess(process.Get(), kAbortedExitCode);
            // Waits for the termination to finish, so the exit code read below is 255 and not
            // still active.
            WaitForSingleObject(process.Get(), INFINITE);
            break;
        }
    }

    // Text written just as the program ended can arrive during this wait; the drain below takes
    // it.
    if (waitAfterEndMs > 0) Wait(waitAfterEndMs);
    // Drains until one pass reads nothing from either pipe.
    while (capture.Collect()) {
    }
    DWORD exitCode = kStillActive;
    GetExitCodeProcess(process.Get(), &exitCode);
    result.exitCode = exitCode;
    // An aborted program exits with 255, so it returns false like any other nonzero code.
    return exitCode == 0;
}

}  // namespace pd
