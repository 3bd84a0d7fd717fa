// The engine's INI texts (its script, and the .original file in tests), read
// with the stub's reader of private-profile text (packlauncher/support/
// ini_text.h): what the engine reads from a file is what the stub and the
// private-profile functions read from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packlauncher/support/ini_text.h"

namespace pd::engine {

using IniEntry = pd::IniEntry;

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);

    // The key lines of the first section of that name in file order, comment
    // lines included (IniEntry::IsComment); null when there is no such section.
    const std::vector<IniEntry>* Section(std::string_view name) const;
    // The value with one pair of enclosing quotes removed, as the
    // private-profile functions return it; no value when the key is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

private:
    IniText text_;
};

}  // namespace pd::engine
