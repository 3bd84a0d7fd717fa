/*
 * Checks the language-file helpers. It covers the fixed file path under a folder and the
 * unwrapping of stored texts whose bars protect end blanks. It also covers ResolveLangString,
 * which chooses the stored text or the fallback and puts the argument in place of each <?>.
 */
#include "packlauncher/support/lang_res0.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(LanguageFile, LiesInTheEnglishHelpFolder) {
    EXPECT_EQ(LanguageFilePath("C:\\Program Files\\Acme"),
              "C:\\Program Files\\Acme\\HELP\\English\\Instally.language.ini");
}

TEST(UnwrapStoredText, BarsProtectSpacesAtTheEnds) {
    const struct {
        const char* stored;
        const char* text;
    } table[] = {
        {"|", ""},    {"||", ""},   {"| a b |", " a b "}, {"|||", "|"},
        {"|a", "|a"}, {"a|", "a|"}, {"a|b", "a|b"},       {"", ""},
    };
    // Bars come off only when both ends carry one. "|a" and "a|" stay whole, and "|||" loses its
    // outer pair.
    for (const auto& row : table) EXPECT_EQ(UnwrapStoredText(row.stored), row.text) << row.stored;
}

TEST(ResolveLangString, FallsBackAndFillsTheArgument) {
    const char* fallback = "RunTimeDir (<?>)<P><P>Not Found!";
    const struct {
        std::optional<std::string> stored;
        const char* text;
    } table[] = {
        {std::nullopt, "RunTimeDir (Bin)<P><P>Not Found!"},
        {std::string(), "RunTimeDir (Bin)<P><P>Not Found!"},
        {std::string("|"), "RunTimeDir (Bin)<P><P>Not Found!"},
        {std::string("| <?> fehlt |"), " Bin fehlt "},
        {std::string("<?>/<?>"), "Bin/Bin"},
        {std::string("no argument"), "no argument"},
    };
    // A missing text, an empty one, and one that unwraps to empty all use the fallback. Every <?>
    // is filled, as "<?>/<?>" shows.
    for (const auto& row : table) {
        EXPECT_EQ(ResolveLangString(row.stored, fallback, "Bin"), row.text)
            << row.stored.value_or("<no file>");
    }
    // The argument is put in once, not searched again.
    EXPECT_EQ(ResolveLangString(std::nullopt, "<?>", "<?><?>"), "<?><?>");
}

}  // namespace
}  // namespace pd
