#include "packlauncher/support/command_line.h"

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

// Separates the switches once " /" (or " -") has been replaced; a control
// character cannot be typed into a command line by accident.
constexpr char kSwitchSeparator = '\x01';

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string GetCommandTail(std::string_view commandLine, std::string_view exePath) {
    const std::string name(FileNameOf(exePath));
    std::string rest;
    size_t at = std::string::npos;
    if (!name.empty() && (at = SUB::FindNoCase(commandLine, name + '"')) != std::string::npos) {
        rest = commandLine.substr(at + name.size() + 1);
    } else if (!name.empty() && (at = SUB::FindNoCase(commandLine, name)) != std::string::npos) {
        rest = commandLine.substr(at + name.size());
    } else {
        // The program was started under another name (say, its short form):
        // only its full path, wherever it stands, is taken out.
        rest = commandLine;
        at = exePath.empty() ? std::string::npos : SUB::FindNoCase(rest, exePath);
        if (at != std::string::npos) rest.erase(at, exePath.size());
        return SUB::Trim(rest);
    }
    // What is left after a bare name may be its closing quote alone.
    std::string tail = SUB::Trim(rest);
    if (tail.size() == 1) tail.clear();
    return tail;
}

std::string GetParamStr(std::string_view tail, std::string_view key, std::string_view fallback) {
    const char switchChar = (!key.empty() && key.front() == '-') ? '-' : '/';
    std::string name;
    for (char c : key) {
        if (c != switchChar) name += c;
    }
    // "/name" and "/name=" both stand for the element "name=value".
    if (!name.empty() && name.back() == '=') name.pop_back();

    std::string list = " ";
    for (char c : tail) {
        if (c != '"') list += c;
    }
    list =
        SUB::ReplaceAll(list, std::string(1, ' ') + switchChar, std::string(1, kSwitchSeparator));
    list = kSwitchSeparator + list + kSwitchSeparator;

    std::string value;
    if (!SUB::FindValue(list, name, &value)) return std::string(fallback);
    return SUB::Trim(value);
}

int64_t GetParamInt(std::string_view tail, std::string_view key, int64_t fallback) {
    return SUB::ToInt64(GetParamStr(tail, key, ""), fallback);
}

bool HasSwitch(std::string_view tail, std::string_view name) {
    const std::string wanted = SUB::Trim(name);
    // An empty name would match any space; no switch is called that.
    if (wanted.empty()) return false;
    return SUB::FindNoCase(std::string(tail) + ' ', wanted + ' ') != std::string::npos;
}

}  // namespace pd
