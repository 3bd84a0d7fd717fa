#include <gtest/gtest.h>
#include <windows.h>

#include "packlauncher/support/s_lang_id_win.h"

namespace pd {
namespace {

// Puts the thread locale back however the test ends.
class ThreadLocaleGuard {
public:
    ThreadLocaleGuard() : original_(GetThreadLocale()) {}
    ~ThreadLocaleGuard() { SetThreadLocale(original_); }
    ThreadLocaleGuard(const ThreadLocaleGuard&) = delete;
    ThreadLocaleGuard& operator=(const ThreadLocaleGuard&) = delete;

private:
    LCID original_;
};

TEST(UserLanguageName, NamesThePrimaryLanguageOfTheThreadLocale) {
    const ThreadLocaleGuard guard;
    const struct {
        LANGID language;
        const char* name;
    } table[] = {
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), "GERMAN"},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), "ENGLISH"},
        // Only the primary part counts: Belgian Dutch is DUTCH, not DUTCH(FLEMISH),
        // and Cyrillic Serbian (26) finds the first row with 26.
        {MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH_BELGIAN), "DUTCH"},
        {MAKELANGID(LANG_SERBIAN, SUBLANG_SERBIAN_SERBIA_CYRILLIC), "CROATIAN"},
        // Hindi (57) has no row and "57" occurs in none.
        {MAKELANGID(LANG_HINDI, SUBLANG_DEFAULT), ""},
    };
    for (const auto& row : table) {
        ASSERT_TRUE(SetThreadLocale(MAKELCID(row.language, SORT_DEFAULT))) << row.language;
        EXPECT_EQ(UserLanguageName(), row.name) << row.language;
    }
}

}  // namespace
}  // namespace pd
