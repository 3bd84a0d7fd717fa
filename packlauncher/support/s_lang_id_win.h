// The user's language name (module SLangId, Win32 part).
#pragma once

#include <string>

namespace pd {

// LanguageName of the primary language of the calling thread's locale; "" when
// the table has no row for it.
std::string UserLanguageName();

}  // namespace pd
