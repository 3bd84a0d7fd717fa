#include "packlauncher/trace/zy_debug.h"

#include <iostream>

namespace pd {

std::string FormatTraceFields(std::string_view a, std::string_view b, std::string_view c,
                              std::string_view d) {
    std::string line = "[";
    line.append(a).append("]  [").append(b).append("]  [").append(c).append("]  [");
    line.append(d).append("]");
    return line;
}

std::string FormatTraceException(const std::exception& error, std::string_view context,
                                 std::string_view extra) {
    std::string line = " --- ";
    line.append(context);
    if (!extra.empty()) line.append(" --- ").append(extra);
    line.append(" --- ").append(error.what());
    return line;
}

void TraceLine(std::string_view text) {
    // One write, so a line reaches the driver whole.
    std::string line(text);
    line += '\n';
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void TraceFields(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
    TraceLine(FormatTraceFields(a, b, c, d));
}

void TraceException(const std::exception& error, std::string_view context, std::string_view extra) {
    TraceLine(FormatTraceException(error, context, extra));
}

}  // namespace pd
