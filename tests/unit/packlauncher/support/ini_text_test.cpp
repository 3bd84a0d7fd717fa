/*
 * Checks IniText against the shared table of private-profile cases, its section listing, and the
 * line splitter and header parser beneath it. Value gives an empty optional where the table holds
 * null, while Text gives the supplied default, so each case is checked both ways.
 */
#include "packlauncher/support/ini_text.h"

#include <gtest/gtest.h>

#include "tests/unit/packlauncher/support/ini_text_cases.h"

namespace pd {
namespace {

using ini_cases::kIniCases;

// Maps a null answer from the table to an empty optional so it compares directly with Value.
std::optional<std::string> Expected(const char* answer) {
    return answer == nullptr ? std::nullopt : std::optional<std::string>(answer);
}

TEST(IniText, ReadsEveryCaseAsThePrivateProfileFunctions) {
    for (const ini_cases::IniCase& c : kIniCases) {
        const IniText ini(c.text);
        EXPECT_EQ(ini.Value(c.section, c.key), Expected(ini_cases::ReaderAnswer(c))) << c.name;
        EXPECT_EQ(ini.Text(c.section, c.key, "<none>"),
                  ini_cases::ReaderAnswer(c) ? ini_cases::ReaderAnswer(c) : "<none>")
            << c.name;
    }
}

TEST(IniText, ListsTheFirstSectionOfANameLineByLine) {
    const IniText ini(
        "lead=0\r\n"
        "[A]\r\n"
        "; note\r\n"
        "k\r\n"
        "k=2\r\n"
        "q = \"x y\" \r\n"
        "=e\r\n"
        "[B]\r\n"
        "[a]\r\n"
        "late=1\r\n");
    // Section names are trimmed and compared without case, and only the first [A] is listed. That
    // is why late=1 under the later [a] is absent.
    const std::vector<IniEntry>* a = ini.Section(" a ");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->size(), 5u);
    // Unlike Value, a listing keeps comment lines and lines without '=' as entries.
    EXPECT_TRUE((*a)[0].IsComment());
    EXPECT_EQ((*a)[1].key, "k");
    EXPECT_FALSE((*a)[1].hasValue);
    EXPECT_EQ((*a)[2].value, "2");
    EXPECT_EQ((*a)[3].key, "q");
    EXPECT_EQ((*a)[3].value, "\"x y\"") << "a listing keeps the quotes";
    EXPECT_EQ((*a)[4].key, "");
    EXPECT_FALSE((*a)[4].IsComment());
    ASSERT_NE(ini.Section("B"), nullptr);
    EXPECT_TRUE(ini.Section("B")->empty());
    // Lines before the first header form the section named "", which here holds lead=0.
    ASSERT_NE(ini.Section(""), nullptr);
    EXPECT_EQ(ini.Section("")->size(), 1u);
    EXPECT_EQ(ini.Section("C"), nullptr);
    EXPECT_EQ(IniText().Section("A"), nullptr);
}

std::vector<IniLine> Lines(std::string_view text) {
    std::vector<IniLine> lines;
    IniLine line;
    // NextIniLine moves pos past each line and its ending, and returns false at the end of the
    // text.
    for (size_t pos = 0; NextIniLine(text, &pos, &line);) lines.push_back(line);
    return lines;
}

TEST(IniText, SplitsLinesAtCrLfLfAndCr) {
    const std::string_view text = "a\r\nb\n\nc\rd\r\r\ne";
    const std::vector<IniLine> lines = Lines(text);
    // Each pair is a start offset and a line's text. The "\r\r\n" after d splits into a CR that
    // ends d and an empty CR LF line at 10.
    const std::vector<std::pair<size_t, std::string_view>> expected = {
        {0, "a"}, {3, "b"}, {5, ""}, {6, "c"}, {8, "d"}, {10, ""}, {12, "e"}};
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].start, expected[i].first) << i;
        EXPECT_EQ(lines[i].text, expected[i].second) << i;
    }
    EXPECT_TRUE(Lines("").empty());
    // A final line ending adds no empty line after it.
    EXPECT_EQ(Lines("x\r\n").size(), 1u);
    std::string name;
    EXPECT_TRUE(IniSectionHeader(" [ Signature ] tail", &name));
    EXPECT_EQ(name, "Signature");
    EXPECT_FALSE(IniSectionHeader("\xEF\xBB\xBF[Signature]", &name));
    EXPECT_FALSE(IniSectionHeader("[Signature", &name));
}

}  // namespace
}  // namespace pd
