// Trace lines: the stub traces by writing lines to its trace output, which the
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

class TraceSink;

// Puts `sink` behind the trace output (null: standard output again); returns
// the sink that stood there before.
TraceSink* SetTraceSink(TraceSink* sink);
// Text to the trace output: the installed sink, or standard output when none is
// installed.
void TraceWrite(std::string_view text);
// Hands over an unfinished line.
void TraceFlush();

// Each writes one line to the trace output, in one write.
void TraceLine(std::string_view text);
void TraceFields(std::string_view a, std::string_view b, std::string_view c, std::string_view d);
void TraceException(const std::exception& error, std::string_view context, std::string_view extra);

}  // namespace pd
