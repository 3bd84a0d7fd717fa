// Trace lines: the stub traces by writing lines to standard output, which the
// trace channel (zy_debug_win.h) sends on to a debug viewer. These helpers write
// the line shapes used throughout the stub.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace pd {

// "[a]  [b]  [c]  [d]"
std::string FormatTraceFields(std::string_view a, std::string_view b, std::string_view c,
                              std::string_view d);

// " --- context --- extra --- message", without the " --- extra" part when the
// extra text is empty.
std::string FormatTraceException(const std::exception& error, std::string_view context,
                                 std::string_view extra);

// Each writes one line to standard output (std::cout).
void TraceLine(std::string_view text);
void TraceFields(std::string_view a, std::string_view b, std::string_view c, std::string_view d);
void TraceException(const std::exception& error, std::string_view context, std::string_view extra);

}  // namespace pd
