#include "packlauncher/support/ini_text.h"

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

bool IsIniBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

// Names and values are C strings to the system: a NUL byte ends them.
std::string UpToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::string FoldedName(std::string_view name) { return SUB::Lower(UpToNul(IniTrim(name))); }

}  // namespace

bool NextIniLine(std::string_view text, size_t* pos, IniLine* line) {
    const size_t start = *pos;
    if (start >= text.size()) return false;
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    *line = {start, text.substr(start, end - start)};
    *pos = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    return true;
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

IniText::IniText() : sections_(1) {}

IniText::IniText(std::string_view text) : IniText() {
    // Keys before the first header go to the section "" that always comes
    // first; keys of a later section with a name already seen are unreachable.
    NamedSection* current = &sections_.front();
    IniLine line;
    for (size_t pos = 0; NextIniLine(text, &pos, &line);) {
        const std::string_view trimmed = IniTrim(line.text);
        if (trimmed.empty()) continue;
        std::string name;
        if (IniSectionHeader(trimmed, &name)) {
            current = nullptr;
            if (Find(name) == nullptr) {
                current = &sections_.emplace_back();
                current->foldedName = SUB::Lower(name);
            }
            continue;
        }
        if (current == nullptr) continue;
        const size_t equals = trimmed.find('=');
        IniEntry entry;
        entry.key = UpToNul(IniTrim(trimmed.substr(0, equals)));
        entry.hasValue = equals != std::string_view::npos;
        if (entry.hasValue) entry.value = UpToNul(IniTrim(trimmed.substr(equals + 1)));
        current->foldedKeys.push_back(SUB::Lower(entry.key));
        current->entries.push_back(std::move(entry));
    }
}

const IniText::NamedSection* IniText::Find(std::string_view name) const {
    const std::string folded = FoldedName(name);
    for (const NamedSection& section : sections_) {
        if (section.foldedName == folded) return &section;
    }
    return nullptr;
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
    const NamedSection* found = Find(section);
    if (found == nullptr) return std::nullopt;
    const std::string folded = FoldedName(key);
    for (size_t i = 0; i < found->entries.size(); ++i) {
        if (found->foldedKeys[i] != folded) continue;
        const IniEntry& entry = found->entries[i];
        if (!entry.hasValue) return std::nullopt;
        const std::string& value = entry.value;
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            return value.substr(1, value.size() - 2);
        }
        return value;
    }
    return std::nullopt;
}

std::string IniText::Text(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
    std::optional<std::string> value = Value(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

const std::vector<IniEntry>* IniText::Section(std::string_view name) const {
    const NamedSection* found = Find(name);
    return found == nullptr ? nullptr : &found->entries;
}

}  // namespace pd
