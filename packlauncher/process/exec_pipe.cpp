/*
 * Builds the command line the Windows runner starts and the text it reports when starting fails,
 * with string work alone.
 */
#include "packlauncher/process/exec_pipe.h"

namespace pd {

std::string BuildCommandLine(std::string_view command, std::string_view parameters) {
    std::string line;
    // A command with a space that already holds a double quote is passed unchanged; only one with
    // no quote is wrapped.
    const bool needsQuotes =
        command.find(' ') != std::string_view::npos && command.find('"') == std::string_view::npos;
    if (needsQuotes) {
        line = "\"" + std::string(command) + "\"";
    } else {
        line = std::string(command);
    }
    if (!parameters.empty()) {
        line += ' ';
        line += parameters;
    }
    return line;
}

std::string StartFailureText(std::string_view command, std::string_view systemError) {
    return std::string(command.substr(0, 256)) + " --- " + std::string(systemError);
}

}  // namespace pd
