/*
 * Locates a stub's language file and turns a stored value into display text. UnwrapStoredText
 * strips the '|' padding, and ResolveLangString falls back when that leaves nothing and then
 * substitutes the argument.
 */
#include "packlauncher/support/lang_res0.h"

#include "packlauncher/support/sub.h"

namespace pd {

std::string LanguageFilePath(std::string_view exeFolder) {
    // Only the English folder is ever shipped.
    return std::string(exeFolder) + "\\HELP\\English\\Instally.language.ini";
}

std::string UnwrapStoredText(std::string_view stored) {
    // A lone "|" is too short for the next check and would otherwise come back as itself.
    if (stored == "|") return std::string();
    if (stored.size() >= 2 && stored.front() == '|' && stored.back() == '|') {
        return std::string(stored.substr(1, stored.size() - 2));
    }
    return std::string(stored);
}

std::string ResolveLangString(const std::optional<std::string>& stored, std::string_view fallback,
                              std::string_view argument) {
    std::string text = stored ? UnwrapStoredText(*stored) : std::string();
    if (text.empty()) text = fallback;
    return SUB::ReplaceAll(text, "<?>", argument);
}

}  // namespace pd
