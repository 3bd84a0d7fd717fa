// Language names of the stub (module SLangId): the name under which a package's
// language table files its texts for a Windows language, such as "ENGLISH" for
// primary language 9.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pd {

// The fixed separated list of 51 rows "NAME   = number" ('|' separated).
std::string_view LanguageNameTable();

// The name for a language identifier (a primary language or a full locale
// identifier), or "" when no row matches.
std::string LanguageName(int32_t identifier);

}  // namespace pd
