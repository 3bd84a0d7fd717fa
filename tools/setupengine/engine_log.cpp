#include "tools/setupengine/engine_log.h"

namespace pd::engine {

namespace {

std::string Quoted(std::string_view value) {
    std::string out = "\"";
    for (char c : value) out += (c == '\r' || c == '\n') ? ' ' : c;
    out += '"';
    return out;
}

}  // namespace

std::string EngineLogLine(const EngineRunRecord& record) {
    std::string copied = "|";
    for (const std::string& name : record.copied) copied += name + "|";
    return "result=" + std::to_string(record.exitCode) + " target=" + Quoted(record.targetDir) +
           " copied=" + Quoted(copied) + " failed=" + Quoted(record.failure) +
           " command=" + Quoted(record.commandLine) + "\r\n";
}

}  // namespace pd::engine
