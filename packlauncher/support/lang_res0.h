// Translated texts of an installed stub (module LangRes0). They live in the
// language file "HELP\English\Instally.language.ini" beside the stub, section
// "STRINGS", one key per text. Every "<?>" in a text stands for its argument.
//
// The INI format drops spaces at the ends of a value, so a value may be
// wrapped in "|": "| 5 files |" means " 5 files ", and "|" alone means empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pd {

inline constexpr const char kLanguageSection[] = "STRINGS";

// The language file of a stub whose folder (no trailing backslash) is given.
std::string LanguageFilePath(std::string_view exeFolder);

// The text a stored value means: without one "|" at each end when it starts
// and ends with one; "|" alone gives "".
std::string UnwrapStoredText(std::string_view stored);

// The text to show: the stored value (nullopt when there is no language file),
// unwrapped, or `fallback` when that is empty; then every "<?>" replaced by
// `argument`.
std::string ResolveLangString(const std::optional<std::string>& stored, std::string_view fallback,
                              std::string_view argument);

}  // namespace pd
