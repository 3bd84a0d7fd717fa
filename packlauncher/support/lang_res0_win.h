// Translated texts from the running stub's language file (module LangRes0,
// Win32 part).
#pragma once

#include <string>
#include <string_view>

namespace pd {

// The text for `key` from the language file beside this executable, or
// `fallback` when the file or the key is missing or empty; every "<?>"
// replaced by `argument`.
std::string LangString(std::string_view key, std::string_view fallback, std::string_view argument);

// The same for the stub whose folder (no trailing backslash) is given.
std::string LangStringInFolder(std::string_view exeFolder, std::string_view key,
                               std::string_view fallback, std::string_view argument);

}  // namespace pd
