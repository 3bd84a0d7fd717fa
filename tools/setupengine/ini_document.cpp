#include "tools/setupengine/ini_document.h"

#include "packlauncher/support/sub.h"

namespace pd::engine {

namespace {

std::string_view NextLine(std::string_view text, size_t& pos) {
    const size_t end = text.find('\n', pos);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(pos, stop - pos);
    pos = stop + 1;
    return line;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view text) {
    // A byte-order mark written by an editor is not part of the first name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    IniDocument doc;
    NamedSection* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        const std::string line = SUB::Trim(NextLine(text, pos));
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            const std::string name = SUB::Trim(std::string_view(line).substr(
                1, close == std::string::npos ? std::string::npos : close - 1));
            current = nullptr;
            for (NamedSection& section : doc.sections_) {
                if (SUB::SameText(section.name, name)) current = &section;
            }
            if (current == nullptr) {
                doc.sections_.push_back({name, {}});
                current = &doc.sections_.back();
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (current == nullptr || equals == std::string::npos) continue;
        IniEntry entry{SUB::Trim(std::string_view(line).substr(0, equals)),
                       SUB::Trim(std::string_view(line).substr(equals + 1))};
        bool known = entry.key.empty();
        for (const IniEntry& existing : current->entries) {
            if (SUB::SameText(existing.key, entry.key)) known = true;
        }
        if (!known) current->entries.push_back(std::move(entry));
    }
    return doc;
}

const std::vector<IniEntry>* IniDocument::Section(std::string_view name) const {
    for (const NamedSection& section : sections_) {
        if (SUB::SameText(section.name, name)) return &section.entries;
    }
    return nullptr;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
    const std::vector<IniEntry>* entries = Section(section);
    if (entries == nullptr) return std::nullopt;
    for (const IniEntry& entry : *entries) {
        if (!SUB::SameText(entry.key, key)) continue;
        const std::string& value = entry.value;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            return value.substr(1, value.size() - 2);
        }
        return value;
    }
    return std::nullopt;
}

}  // namespace pd::engine
