/*
 * Routes trace text to the installed sink, or to standard output when there is none, and builds
 * the line shapes written there. The sink is one process-wide pointer; SetTraceSink returns the
 * previous sink so the caller can put it back. The line helpers format their text, add the newline
 * and pass the whole line in a single TraceWrite.
 */
#include "packlauncher/trace/zy_debug.h"

#include <cstdio>

#include "packlauncher/trace/zy_debug_driver.h"

namespace pd {

namespace {

// Null until a sink is installed, and null again when SetTraceSink is given null.
TraceSink* installedSink = nullptr;

}  // namespace

TraceSink* SetTraceSink(TraceSink* sink) {
    TraceSink* const previous = installedSink;
    installedSink = sink;
    return previous;
}

void TraceWrite(std::string_view text) {
    if (installedSink != nullptr) {
        installedSink->Write(text);
        return;
    }
    // Standard output gets the text as is, with no line-end conversion and no flush.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void TraceFlush() {
    if (installedSink != nullptr) {
        installedSink->Flush();
        return;
    }
    std::fflush(stdout);
}

std::string FormatTraceFields(std::string_view a, std::string_view b, std::string_view c,
                              std::string_view d) {
    std::string line = "[";
    // "A", "B", "" and "D" give "[A]  [B]  []  [D]"; an empty field still keeps its brackets.
    line.append(a).append("]  [").append(b).append("]  [").append(c).append("]  [");
    line.append(d).append("]");
    return line;
}

std::string FormatTraceException(const std::exception& error, std::string_view context,
                                 std::string_view extra) {
    std::string line = " --- ";
    line.append(context);
    // An empty extra gives " --- context --- message", with a single separator before the message.
    if (!extra.empty()) line.append(" --- ").append(extra);
    line.append(" --- ").append(error.what());
    return line;
}

void TraceLine(std::string_view text) {
    // One write, so a line reaches the driver whole.
    std::string line(text);
    line += '\n';
    TraceWrite(line);
}

void TraceFields(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    TraceLine(FormatTraceFields(a, b, c, d));
}

void TraceException(const std::exception& error, std::string_view context, std::string_view extra) {
    TraceLine(FormatTraceException(error, context, extra));
}

}  // namespace pd
