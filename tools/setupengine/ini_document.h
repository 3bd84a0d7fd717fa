// A small reader of INI texts, following the private-profile rules the stub
// reads the same files with: "[section]" lines, "key=value" lines, names
// compared ignoring case, names and values trimmed, lines starting with ";"
// ignored. The first occurrence of a section or key counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd::engine {

struct IniEntry {
    std::string key;
    std::string value;  // as written, trimmed (quotes kept)
};

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);

    // The entries of a section in file order; null when there is no such
    // section.
    const std::vector<IniEntry>* Section(std::string_view name) const;
    // The value with one pair of enclosing double quotes removed, as the
    // private-profile functions return it; no value when the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

private:
    struct NamedSection {
        std::string name;
        std::vector<IniEntry> entries;
    };
    std::vector<NamedSection> sections_;
};

}  // namespace pd::engine
