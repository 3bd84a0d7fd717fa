#include "packlauncher/support/s_lang_id.h"

#include "packlauncher/support/sub.h"

namespace pd {

namespace {

// One row per language: name, "=", and the Windows primary language identifier
// with at least two digits; the last eight rows carry full locale identifiers
// of languages whose variants differ. CROATIAN and SERBIAN share 26.
constexpr const char kLanguageNames[] =
    "|AFRIKAANS            = 54|"
    "ALBANIAN             = 28|"
    "ARABIC               = 01|"
    "BASQUE               = 45|"
    "BELARUSIAN           = 35|"
    "BULGARIAN            = 02|"
    "CATALAN              = 03|"
    "CHINESE              = 04|"
    "CROATIAN             = 26|"
    "CZECH                = 05|"
    "DANISH               = 06|"
    "DUTCH                = 19|"
    "ENGLISH              = 09|"
    "ESTONIAN             = 37|"
    "FAEROESE             = 56|"
    "FARSI                = 41|"
    "FINNISH              = 11|"
    "FRENCH               = 12|"
    "GERMAN               = 07|"
    "GREEK                = 08|"
    "HEBREW               = 13|"
    "HUNGARIAN            = 14|"
    "ICELANDIC            = 15|"
    "INDONESIAN           = 33|"
    "ITALIAN              = 16|"
    "JAPANESE             = 17|"
    "KOREAN               = 18|"
    "LATVIAN              = 38|"
    "LITHUANIAN           = 39|"
    "NORWEGIAN            = 20|"
    "POLISH               = 21|"
    "PORTUGUESE           = 22|"
    "ROMANIAN             = 24|"
    "RUSSIAN              = 25|"
    "SERBIAN              = 26|"
    "SLOVAK               = 27|"
    "SLOVENIAN            = 36|"
    "SPANISH              = 10|"
    "SWEDISH              = 29|"
    "THAI                 = 30|"
    "TURKISH              = 31|"
    "UKRAINIAN            = 34|"
    "VIETNAMESE           = 42|"
    "CHINESE(SIMPLIFIED)  = 2052|"
    "CHINESE(TRADITIONAL) = 1028|"
    "DUTCH(FLEMISH)       = 2067|"
    "DUTCH(STANDARD)      = 1043|"
    "PORTUGUESE(PORTUGAL) = 2070|"
    "PORTUGUESE(BRAZIL)   = 1046|"
    "SERBIAN(LATIN)       = 2074|"
    "SERBIAN(CYRILIC)     = 3098|";

}  // namespace

std::string_view LanguageNameTable() { return kLanguageNames; }

std::string LanguageName(int32_t identifier) {
    std::string digits = std::to_string(identifier);
    if (identifier >= 0 && identifier < 10) digits.insert(0, 1, '0');
    // The digits are looked for anywhere in a row, so an identifier without a
    // row of its own may match part of a longer number further down: 43 finds
    // 1043. The first row that matches wins.
    const int32_t rows = SUB::Count(kLanguageNames);
    for (int32_t i = 0; i < rows; ++i) {
        const std::string row = SUB::Item(kLanguageNames, i);
        if (row.find(digits) != std::string::npos) return SUB::Trim(row.substr(0, row.find('=')));
    }
    return std::string();
}

}  // namespace pd
