#include "packlauncher/support/ini_text.h"

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

bool IsIniBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' ||
           c == '\x1a';
}

// Names and values are C strings to the system: a NUL byte ends them.
std::string UpToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::string FoldedName(std::string_view name) { return SUB::Lower(UpToNul(IniTrim(name))); }

}  // namespace

std::vector<IniLine> IniLines(std::string_view text) {
    std::vector<IniLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back({start, text.substr(start, end - start)});
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    }
    return lines;
}

std::string_view IniTrim(std::string_view text) {
    while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IniSectionHeader(std::string_view line, std::string* name) {
    line = IniTrim(line);
    const size_t close = line.rfind(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) return false;
    *name = UpToNul(IniTrim(line.substr(1, close - 1)));
    return true;
}

IniText::IniText() : sections_(1) { firstOfName_.emplace("", 0); }

IniText::IniText(std::string_view text) : IniText() {
    // Keys before the first header go to the section "" that always comes
    // first; keys of a later section with a name already seen are unreachable.
    NamedSection* current = &sections_.front();
    for (const IniLine& line : IniLines(text)) {
        const std::string_view trimmed = IniTrim(line.text);
        if (trimmed.empty()) continue;
        std::string name;
        if (IniSectionHeader(trimmed, &name)) {
            const auto [at, added] = firstOfName_.emplace(SUB::Lower(name),
                                                          static_cast<uint32_t>(sections_.size()));
            current = added ? &sections_.emplace_back() : nullptr;
            continue;
        }
        if (current == nullptr) continue;
        const size_t equals = trimmed.find('=');
        IniEntry entry;
        entry.key = UpToNul(IniTrim(trimmed.substr(0, equals)));
        entry.hasValue = equals != std::string_view::npos;
        if (entry.hasValue) entry.value = UpToNul(IniTrim(trimmed.substr(equals + 1)));
        current->firstOfKey.emplace(SUB::Lower(entry.key),
                                    static_cast<uint32_t>(current->entries.size()));
        current->entries.push_back(std::move(entry));
    }
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
    const auto named = firstOfName_.find(FoldedName(section));
    if (named == firstOfName_.end()) return std::nullopt;
    const NamedSection& found = sections_[named->second];
    const auto keyed = found.firstOfKey.find(FoldedName(key));
    if (keyed == found.firstOfKey.end()) return std::nullopt;
    const IniEntry& entry = found.entries[keyed->second];
    if (!entry.hasValue) return std::nullopt;
    const std::string& value = entry.value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string IniText::Text(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
    std::optional<std::string> value = Value(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

const std::vector<IniEntry>* IniText::Section(std::string_view name) const {
    const auto named = firstOfName_.find(FoldedName(name));
    return named == firstOfName_.end() ? nullptr : &sections_[named->second].entries;
}

}  // namespace pd
