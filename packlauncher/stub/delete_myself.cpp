#include "packlauncher/stub/delete_myself.h"

namespace pd {

std::optional<std::string> QuoteForBatch(std::string_view path) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\r' || c == '\n' || c == '\0') return std::nullopt;
        // cmd expands %...% even inside quotes; "%%" is a literal "%".
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::optional<std::string> DeleteMySelfBatch(std::string_view exePath, std::string_view exeFolder,
                                             std::string_view batchPath, bool removeFolder) {
    const std::optional<std::string> exe = QuoteForBatch(exePath);
    const std::optional<std::string> folder = QuoteForBatch(exeFolder);
    const std::optional<std::string> batch = QuoteForBatch(batchPath);
    if (!exe || !batch || (removeFolder && !folder)) return std::nullopt;

    std::string text = ":START\r\n";
    text += "DEL " + *exe + "\r\n";
    text += "IF exist " + *exe + " GOTO START\r\n";
    if (removeFolder) text += "RD " + *folder + "\r\n";
    text += "DEL " + *batch + "\r\n";
    return text;
}

}  // namespace pd
