/*
 * Checks the SUB helpers for delimited lists, where a list's first character is its separator and
 * a well-formed list also ends with it. The tests cover the element and key=value readers and a
 * joiner whose output reads back. They also cover the number and text primitives used beside them.
 */
#include "packlauncher/support/sub.h"

#include <gtest/gtest.h>

#include <limits>

namespace pd {
namespace {

TEST(SubCount, CountsSeparatorsOfWellFormedListsOnly) {
    const struct {
        const char* list;
        int32_t count;
    } table[] = {
        {"", 0},    {"|", 0},    {"||", 1},   {"|a|", 1},     {"|a|b|", 2},
        {"|||", 2}, {"|a|b", 0}, {"a|b|", 0}, {",x,y,z,", 3}, {"x|y|x", 1},
    };
    // Count is the number of separators minus one for a list both opened and closed by its
    // separator, and 0 otherwise. Worked example: "x|y|x" uses 'x' as its separator, holds one
    // element "|y|", and counts 1.
    for (const auto& row : table) EXPECT_EQ(SUB::Count(row.list), row.count) << row.list;
}

TEST(SubItem, ReadsElementsFromZeroWithMinusOneAsTheLast) {
    const char* list = "|alpha|beta=2||gamma|";
    const struct {
        int32_t index;
        const char* item;
    } table[] = {{0, "alpha"},  {1, "beta=2"}, {2, ""},       {3, "gamma"},
                 {-1, "gamma"}, {4, "<none>"}, {-2, "<none>"}};
    // Index 0 is the first element and -1 the last. Any other out-of-range index, such as 4 or -2,
    // gives the default.
    for (const auto& row : table)
        EXPECT_EQ(SUB::Item(list, row.index, "<none>"), row.item) << row.index;
}

TEST(SubItem, MalformedOrEmptyListsGiveTheDefault) {
    EXPECT_EQ(SUB::Item("|a|b", 0, "d"), "d");
    EXPECT_EQ(SUB::Item("|", -1, "d"), "d");
    EXPECT_EQ(SUB::Item("", 0, "d"), "d");
    // An empty element is there, so it is not replaced by the default.
    EXPECT_EQ(SUB::Item("||", 0, "d"), "");
    EXPECT_EQ(SUB::Item("||", -1, "d"), "");
}

TEST(SubItems, TakesTheSameElementsAsItemInOnePass) {
    for (const char* list : {"|alpha|beta=2||gamma|", "||", "|||", ",x,y,z,", "x|y|x", "|a|b", "|", ""}) {
        const std::vector<std::string> items = SUB::Items(list);
        // Items returns exactly Count elements, so malformed lists give an empty vector, matching
        // Count's 0.
        ASSERT_EQ(static_cast<int32_t>(items.size()), SUB::Count(list)) << list;
        for (int32_t i = 0; i < SUB::Count(list); ++i) EXPECT_EQ(items[i], SUB::Item(list, i)) << list;
    }
}

TEST(SubItemInt, ReadsNumbersAndFallsBackForGaps) {
    // The agent's transient state: a missing or non-numeric item keeps its old value.
    const char* state = "|1|255|x||-4|";
    // Item 2 is "x" and item 3 is empty, so both fall back to 99, as does index 7 past the end.
    EXPECT_EQ(SUB::ItemInt(state, 0, 99), 1);
    EXPECT_EQ(SUB::ItemInt(state, 1, 99), 255);
    EXPECT_EQ(SUB::ItemInt(state, 2, 99), 99);
    EXPECT_EQ(SUB::ItemInt(state, 3, 99), 99);
    EXPECT_EQ(SUB::ItemInt(state, -1, 99), -4);
    EXPECT_EQ(SUB::ItemInt(state, 7, 99), 99);
    // A listener given as h:m becomes a ":"-separated list by surrounding it.
    EXPECT_EQ(SUB::ItemInt(":4660:49153:", 0, 0), 4660);
    EXPECT_EQ(SUB::ItemInt(":4660:49153:", 1, 0), 49153);
}

TEST(SubValue, FindsTheFirstKeyIgnoringCase) {
    const struct {
        const char* list;
        const char* key;
        const char* value;
    } table[] = {
        {"|a=1|b=2|", "b", "2"},
        {"|a=1|B=2|", "b", "2"},
        {"|a=1|a=2|", "A", "1"},
        {"|a=x=y|", "a", "x=y"},
        {"|ab=2|", "b", "<missing>"},
        {"|a|", "a", "<missing>"},
        {"|b=1|a", "a", "<missing>"},
        {"|a=1|b=2", "b", "<missing>"},
        {"|a=|b=2|", "a", "<empty>"},
        {",x=1,y=,", "y", "<empty>"},
        // With a space in the list: spaces after a separator and before "=" go.
        {"| Name  = x|", "name", " x"},
        {"|  a=1|", "a", "1"},
        {"|a = b = c|", "a", " b= c"},
        {"|x=a b|y  =2|", "y", "2"},
        {"|x=a b|y  =2|", "x", "a b"},
        {"|k =|", "k", "<empty>"},
        // Without a space nothing is tidied: a tab stays part of the key.
        {"|k\t=1|", "k", "<missing>"},
    };
    // Keys compare without case and must match the whole text before '='. A found key with nothing
    // after '=' gives the first default, and a key not found gives the second. Keys in an unclosed
    // tail, as in "|b=1|a", count as not found.
    for (const auto& row : table) {
        // Blanks before every '=' go, not only the first, so "a = b = c" reads as key a with the
        // value " b= c".
        EXPECT_EQ(SUB::Value(row.list, row.key, "<empty>", "<missing>"), row.value)
            << row.list << " key " << row.key;
    }
}

TEST(SubValue, IntegerValues) {
    // Blanks around the number are allowed. Non-numbers, empty values and missing keys give the
    // fallback 8.
    EXPECT_EQ(SUB::ValueInt("|FontSize= 10|", "fontsize", 8), 10);
    EXPECT_EQ(SUB::ValueInt("|FontSize=big|", "FontSize", 8), 8);
    EXPECT_EQ(SUB::ValueInt("|FontSize=|", "FontSize", 8), 8);
    EXPECT_EQ(SUB::ValueInt("|Charset=177|", "FontSize", 8), 8);
}

TEST(SubJoin, BuildsListsThatReadBack) {
    const std::string list = SUB::Join({"a", "", "b c"});
    // The separator goes before each element and once at the end, so three elements give four
    // bars.
    EXPECT_EQ(list, "|a||b c|");
    EXPECT_EQ(SUB::Count(list), 3);
    EXPECT_EQ(SUB::Item(list, 2), "b c");
    EXPECT_EQ(SUB::Join({"x"}, ','), ",x,");
    EXPECT_EQ(SUB::Count(SUB::Join({})), 0);
}

TEST(SubToInt64, AcceptsSignedDecimalsOnly) {
    const int64_t fb = -12345;
    const struct {
        const char* text;
        int64_t value;
    } table[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", fb},
        {"", fb},
        {"-", fb},
        {"+-1", fb},
        {"12a", fb},
        {"1 2", fb},
        {"0x10", fb},
    };
    // Blanks around the number and one leading sign are accepted, within the int64 limits.
    // Overflow, a bare or doubled sign, inner blanks, trailing letters and hex all give the
    // fallback.
    for (const auto& row : table) EXPECT_EQ(SUB::ToInt64(row.text, fb), row.value) << row.text;
}

TEST(SubText, TrimFindAndReplace) {
    // Control bytes such as 0x01 count as blanks, along with spaces, tabs and line ends.
    EXPECT_EQ(SUB::Trim(" \t a b \x01\r\n"), "a b");
    EXPECT_EQ(SUB::Trim("   "), "");
    // Bytes above 127 are text, not blanks.
    EXPECT_EQ(SUB::Trim("\xE9 "), "\xE9");
    EXPECT_TRUE(SUB::SameText("Setup.EXE", "setup.exe"));
    EXPECT_FALSE(SUB::SameText("setup.exe", "setup.ex"));
    // Only A to Z change. 0xC9 stays, as do '@' and '[', which sit just outside that range.
    EXPECT_EQ(SUB::Lower("Setup.EXE \xC9@[Z"), "setup.exe \xC9@[z");
    EXPECT_EQ(SUB::FindNoCase("C:\\Dir\\SETUP.exe", "setup.EXE"), 7u);
    // The third argument is where the search starts, so the match at 0 is skipped. A start past
    // the end gives npos.
    EXPECT_EQ(SUB::FindNoCase("abcabc", "ABC", 1), 3u);
    EXPECT_EQ(SUB::FindNoCase("abc", "abcd"), std::string::npos);
    EXPECT_EQ(SUB::FindNoCase("abc", "a", 9), std::string::npos);
    // Inserted text is not searched again, so doubling the pattern still finishes. An empty
    // pattern leaves the text unchanged.
    EXPECT_EQ(SUB::ReplaceAll("<?>-<?>", "<?>", "<?><?>"), "<?><?>-<?><?>");
    EXPECT_EQ(SUB::ReplaceAll("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace pd
