#include "packlauncher/stub/delete_myself.h"

#include <string>

namespace pd {

std::string DeleteBatchName(uint32_t processId, uint32_t attempt) {
    std::string name = "_DEL_ME_" + std::to_string(processId);
    if (attempt > 0) name += "_" + std::to_string(attempt);
    return name + ".BAT";
}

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
                                             std::string_view batchPath, bool removeFolder,
                                             std::string_view pingPath, int tries) {
    const std::optional<std::string> exe = QuoteForBatch(exePath);
    const std::optional<std::string> folder = QuoteForBatch(exeFolder);
    const std::optional<std::string> batch = QuoteForBatch(batchPath);
    const std::optional<std::string> ping = QuoteForBatch(pingPath);
    if (!exe || !batch || !ping || (removeFolder && !folder)) return std::nullopt;

    std::string text = "SET /A TRIES=0\r\n";
    text += ":START\r\n";
    text += "DEL " + *exe + "\r\n";
    text += "IF NOT exist " + *exe + " GOTO DONE\r\n";
    text += "SET /A TRIES+=1\r\n";
    text += "IF %TRIES% GEQ " + std::to_string(tries) + " GOTO DONE\r\n";
    // Two echo requests are one second apart.
    text += *ping + " -n 2 127.0.0.1 > NUL\r\n";
    text += "GOTO START\r\n";
    text += ":DONE\r\n";
    if (removeFolder) text += "RD " + *folder + "\r\n";
    text += "DEL " + *batch + "\r\n";
    return text;
}

std::string DeleteBatchArguments(std::string_view batchName) {
    return "/d /v:off /c .\\" + std::string(batchName);
}

}  // namespace pd
