// Reading a downloaded inform file: its elements, its message, and the
// scrambled form.
#include "packlauncher/msgbox/inform_file_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pd {
namespace {

TEST(InformFileTextTest, ElementsAndMessageAreReadAfterTheFirstSeparator) {
    struct Case {
        std::string raw;
        bool complete;
        std::string token, element1, element2, message;
    };
    const Case cases[] = {
        {"|T|a|b|News <B>now</B>", true, "T", "a", "b", "News <B>now</B>"},
        {"ignored|T|a|b|", true, "T", "a", "b", ""},
        {"|T|a|b|x|y|", true, "T", "a", "b", "x|y|"},  // the message may hold "|"
        {"|T|a|b", false, "T", "a", "b", ""},
        {"|T", false, "T", "", "", ""},
        {"no list", false, "", "", "", ""},
        {"", false, "", "", "", ""},
        {std::string("|T\0|a|b|m\0", 10), true, std::string("T\0", 2), "a", "b",
         std::string("m\0", 2)},
    };
    for (const Case& c : cases) {
        const InformFileContent read = ReadInformFile(c.raw);
        EXPECT_EQ(read.complete, c.complete) << c.raw;
        EXPECT_EQ(read.scrambledToken, c.token) << c.raw;
        EXPECT_EQ(read.element1, c.element1) << c.raw;
        EXPECT_EQ(read.element2, c.element2) << c.raw;
        EXPECT_EQ(read.message, c.message) << c.raw;
    }
}

TEST(InformFileTextTest, ScrambledTextIsRestoredFirst) {
    // Key 2: byte 1 is xored with 3, byte 2 with 0, byte 3 with 5, byte 4 with 2.
    const std::string scrambled = std::string("Scrambled=01\x02") + char('|' ^ 3) + 'T' +
                                  char('|' ^ 5) + char('x' ^ 2);
    EXPECT_EQ(DescrambleInformText(scrambled), "|T|x");
    // Key 255: byte 1 with 0 (256), byte 2 with 3 (2 - 255).
    EXPECT_EQ(DescrambleInformText(std::string("Scrambled=01\xFF") + "a" + char('b' ^ 3)), "ab");
    EXPECT_EQ(DescrambleInformText("Scrambled=01"), "");
    EXPECT_EQ(DescrambleInformText("Scrambled=01\x07"), "");
    EXPECT_EQ(DescrambleInformText("scrambled=01ab"), "scrambled=01ab");  // the mark is exact
    EXPECT_EQ(DescrambleInformText(" Scrambled=01ab"), " Scrambled=01ab");
}

}  // namespace
}  // namespace pd
