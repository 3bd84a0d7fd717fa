// The portable half of RunAndCapture: the command line it starts, the text of a
// start failure, and what it hands back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pd {

// Exit code reported when the program could not be started.
constexpr uint32_t kStartFailedExitCode = 21;
// Exit code given to a program whose capture was aborted by the callback.
constexpr uint32_t kAbortedExitCode = 255;
// Longest command line the system starts.
constexpr size_t kMaxCommandLine = 32766;

struct CaptureResult {
    std::string output;  // standard output, in the ANSI code page
    std::string errors;  // standard error, in the ANSI code page
    uint32_t exitCode = 0;
    std::string errorText;  // why the program did not start, empty otherwise
};

// Receives each piece of text as it arrives (already in the ANSI code page);
// returns false to abort the program.
using CaptureCallback = std::function<bool(const std::string& text, bool fromErrorStream)>;

// A command holding a space and no double quote is quoted; the parameters
// follow after one space.
std::string BuildCommandLine(std::string_view command, std::string_view parameters);

// "<first 256 characters of the command> --- <system error text>".
std::string StartFailureText(std::string_view command, std::string_view systemError);

}  // namespace pd
