#include "packlauncher/setup/setup_context_win.h"

#include "packlauncher/support/s_lang_id_win.h"

namespace pd {

std::string SetupContext::LanguageText(std::string_view key, std::string_view fallback) const {
    return ownPackage.LanguageText(key, fallback, UserLanguageName());
}

int32_t SetupContext::LanguageInt(std::string_view key, int32_t fallback) const {
    return ownPackage.LanguageInt(key, fallback, UserLanguageName());
}

}  // namespace pd
