#include "tools/setupengine/engine_paths.h"

#include <array>
#include <cctype>

#include "packlauncher/support/sub.h"

namespace pd::engine {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Names that open a device wherever they stand, with or without an extension.
bool IsDeviceName(std::string_view part) {
    const size_t dot = part.find('.');
    std::string base = SUB::Trim(part.substr(0, dot));
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kPlain) {
        if (SUB::SameText(base, device)) return true;
    }
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9') {
        const std::string_view stem = std::string_view(base).substr(0, 3);
        if (SUB::SameText(stem, "COM") || SUB::SameText(stem, "LPT")) return true;
    }
    return false;
}

bool IsAllowedNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32) return false;
    return std::string_view("<>:\"|?*").find(c) == std::string_view::npos;
}

}  // namespace

bool IsSafeRelativeName(std::string_view name) {
    if (name.empty() || IsSeparator(name.front())) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        // Windows drops trailing dots and spaces from a name, so "..." or
        // ". " could turn into a step upwards: refuse them all.
        if (part.empty() || part.back() == '.' || part.back() == ' ' || IsDeviceName(part)) {
            return false;
        }
        for (char c : part) {
            if (!IsAllowedNameChar(c)) return false;
        }
        start = end + 1;
    }
    return true;
}

std::string WithBackslashes(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

bool IsAbsoluteFolder(std::string_view path) {
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) {
        return true;
    }
    // "\\server\share": both parts present.
    if (path.size() < 5 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return false;
    const std::string rest = WithBackslashes(path.substr(2));
    const size_t split = rest.find('\\');
    return split != std::string::npos && split > 0 && split + 1 < rest.size() &&
           rest[split + 1] != '\\';
}

std::string NormalizeFolder(std::string_view path) {
    std::string out = WithBackslashes(path);
    const bool driveRoot = out.size() >= 3 && out[1] == ':' && out[2] == '\\';
    const size_t keep = driveRoot ? 3 : 0;
    while (out.size() > keep && out.back() == '\\') out.pop_back();
    return out;
}

std::string FolderOf(std::string_view filePath) {
    const size_t slash = filePath.find_last_of("\\/");
    if (slash == std::string_view::npos) return "";
    return NormalizeFolder(filePath.substr(0, slash + 1));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
    out += name;
    return out;
}

std::vector<std::string> FolderChain(std::string_view folder) {
    const std::string path = NormalizeFolder(folder);
    std::vector<std::string> chain;
    if (!IsAbsoluteFolder(path)) return chain;
    // Skip the root: "C:\" or "\\server\share".
    size_t pos = 3;
    if (path[1] != ':') {
        pos = path.find('\\', 2);        // end of the server
        pos = path.find('\\', pos + 1);  // end of the share
        if (pos == std::string::npos) return chain;
        ++pos;
    }
    while (pos < path.size()) {
        size_t end = path.find('\\', pos);
        if (end == std::string::npos) end = path.size();
        chain.push_back(path.substr(0, end));
        pos = end + 1;
    }
    return chain;
}

bool IsWithinFolder(std::string_view path, std::string_view folder) {
    const std::string inner = NormalizeFolder(path);
    std::string outer = NormalizeFolder(folder);
    if (outer.empty() || inner.size() < outer.size()) return false;
    for (size_t i = 0; i < outer.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(inner[i])) !=
            std::tolower(static_cast<unsigned char>(outer[i]))) {
            return false;
        }
    }
    return inner.size() == outer.size() || outer.back() == '\\' || inner[outer.size()] == '\\';
}

std::string ExpandEnvironmentMacros(std::string_view text, const EnvironmentLookup& lookup) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('%', pos);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        std::optional<std::string> value;
        if (!name.empty() && lookup) value = lookup(name);
        if (value) {
            out += *value;
            pos = close + 1;
        } else {
            // Keep the "%" and look again from the closing one: it may open
            // the next macro.
            out.append(text.substr(open, close - open));
            pos = close;
        }
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace pd::engine
