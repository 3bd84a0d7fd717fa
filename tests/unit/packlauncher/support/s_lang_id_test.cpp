/*
 * Checks the language-name table and LanguageName against an expected list of 51 name-number rows.
 * ExpectedRows splits that list, and the table is read as a SUB list through SUB::Count and
 * SUB::Item. LanguageName answers with the first matching row, so a short number can also match
 * inside a longer one, as 43 does within 1043.
 */
#include "packlauncher/support/s_lang_id.h"

#include <gtest/gtest.h>

#include "packlauncher/support/sub.h"

namespace pd {
namespace {

// The language rows in their order, as names and numbers.
constexpr const char* kExpectedRows =
    "AFRIKAANS 54, ALBANIAN 28, ARABIC 01, BASQUE 45, BELARUSIAN 35, BULGARIAN 02, CATALAN 03, "
    "CHINESE 04, CROATIAN 26, CZECH 05, DANISH 06, DUTCH 19, ENGLISH 09, ESTONIAN 37, "
    "FAEROESE 56, FARSI 41, FINNISH 11, FRENCH 12, GERMAN 07, GREEK 08, HEBREW 13, HUNGARIAN 14, "
    "ICELANDIC 15, INDONESIAN 33, ITALIAN 16, JAPANESE 17, KOREAN 18, LATVIAN 38, LITHUANIAN 39, "
    "NORWEGIAN 20, POLISH 21, PORTUGUESE 22, ROMANIAN 24, RUSSIAN 25, SERBIAN 26, SLOVAK 27, "
    "SLOVENIAN 36, SPANISH 10, SWEDISH 29, THAI 30, TURKISH 31, UKRAINIAN 34, VIETNAMESE 42, "
    "CHINESE(SIMPLIFIED) 2052, CHINESE(TRADITIONAL) 1028, DUTCH(FLEMISH) 2067, "
    "DUTCH(STANDARD) 1043, PORTUGUESE(PORTUGAL) 2070, PORTUGUESE(BRAZIL) 1046, "
    "SERBIAN(LATIN) 2074, SERBIAN(CYRILIC) 3098";

struct Row {
    std::string name;
    std::string number;
};

std::vector<Row> ExpectedRows() {
    std::vector<Row> rows;
    const std::string all = ", " + std::string(kExpectedRows) + ", ";
    // Wrapping the list in ", " on both sides puts every row between two separators. The start
    // moves two past each separator, and the loop ends when the trailing one is found, giving
    // start equal to the size.
    for (size_t start = 2; start < all.size(); start = all.find(", ", start) + 2) {
        const std::string row = all.substr(start, all.find(", ", start) - start);
        // Splitting at the last space leaves the number alone in the second field.
        const size_t space = row.rfind(' ');
        rows.push_back({row.substr(0, space), row.substr(space + 1)});
    }
    return rows;
}

TEST(LanguageNameTable, HoldsTheRowsInOrder) {
    const std::string_view table = LanguageNameTable();
    const std::vector<Row> expected = ExpectedRows();
    ASSERT_EQ(expected.size(), 51u);
    ASSERT_EQ(SUB::Count(table), 51);
    // The table opens with its '|' separator, which SUB::Count needs in order to count it as a
    // list.
    EXPECT_EQ(table.front(), '|');
    for (int32_t i = 0; i < 51; ++i) {
        const std::string row = SUB::Item(table, i);
        // name, one or more spaces, "=", one space, number
        const size_t equals = row.find('=');
        ASSERT_NE(equals, std::string::npos) << row;
        EXPECT_EQ(row.substr(0, expected[i].name.size()), expected[i].name) << row;
        EXPECT_EQ(SUB::Trim(row.substr(0, equals)), expected[i].name) << row;
        // Names are padded with blanks to line up the '='. So the text before '=' must trim to the
        // name and end in a blank.
        EXPECT_EQ(row[equals - 1], ' ') << row;
        EXPECT_EQ(row.substr(equals), "= " + expected[i].number) << row;
    }
}

TEST(LanguageName, FirstRowContainingTheDigitsWins) {
    const struct {
        int32_t identifier;
        const char* name;
    } table[] = {
        {9, "ENGLISH"},
        {7, "GERMAN"},
        {1, "ARABIC"},
        {54, "AFRIKAANS"},
        {26, "CROATIAN"},         // SERBIAN shares 26 further down
        {20, "NORWEGIAN"},        // before CHINESE(SIMPLIFIED) 2052
        {43, "DUTCH(STANDARD)"},  // no row of its own: part of 1043
        {52, "CHINESE(SIMPLIFIED)"},
        {98, "SERBIAN(CYRILIC)"},
        {1043, "DUTCH(STANDARD)"},
        {2067, "DUTCH(FLEMISH)"},
        {3098, "SERBIAN(CYRILIC)"},
        {0, ""},
        {99, ""},
        {23, ""},
        {-1, ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(LanguageName(row.identifier), row.name) << row.identifier;
}

TEST(LanguageName, EveryRowIsFoundByItsOwnNumber) {
    for (const Row& row : ExpectedRows()) {
        // SERBIAN shares 26 with CROATIAN, which comes earlier, so its number finds CROATIAN.
        const std::string wanted = row.name == "SERBIAN" ? "CROATIAN" : row.name;
        EXPECT_EQ(LanguageName(std::stoi(row.number)), wanted) << row.number;
    }
}

}  // namespace
}  // namespace pd
