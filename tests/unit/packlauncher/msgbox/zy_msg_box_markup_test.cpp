// The markup of message-box texts: line breaks, tabs, bold ranges in positions
// of the final text, and what is left alone.
#include "packlauncher/msgbox/zy_msg_box_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pd {
namespace {

struct MarkupCase {
    const char* name;
    std::string markup;
    std::string text;
    std::vector<BoldRange> bold;
};

TEST(ZyMsgBoxMarkupTest, ConvertsToPlainTextAndBoldRanges) {
    const MarkupCase cases[] = {
        {"backslash pairs", "a\\\\nb\\\\tc", "a\r\nb\tc", {}},
        {"backslash pairs are case-sensitive", "a\\\\Nb\\\\Tc", "a\\\\Nb\\\\Tc", {}},
        {"a single backslash is text", "a\\nb", "a\\nb", {}},
        {"paragraph and tab tags in any case", "a<p>b<P>c<t>d<T>e", "a\r\nb\r\nc\td\te", {}},
        {"heading", "<<b>ERROR</b><P><P>Disk full<P>", "ERROR\r\n\r\nDisk full\r\n", {{0, 5}}},
        {"bold in both cases", "x <b>bold</B> y <B>two</b>", "x bold y two", {{2, 6}, {9, 12}}},
        {"closing tag alone disappears", "a</b>b", "ab", {}},
        {"opening tag alone disappears", "a<b>b", "ab", {}},
        {"closing tag before the opening one pairs with nothing", "a</b>b<b>c</b>", "abc", {}},
        {"a stray closing tag first keeps every later tag from pairing",
         "</b><b><b>a</b>",
         "a",
         {}},
        {"nested tags: positions of the final text", "<b>a<b>b</b>c</b>", "abc", {{0, 2}, {1, 3}}},
        {"positions count CR LF as two", "<P><b>x</b>", "\r\nx", {{2, 3}}},
        {"only a leading <<b> loses its first character", "a<<b>b</b>", "a<b", {{2, 3}}},
        {"other angle brackets stay", "<x> & <i>1 < 2</i>", "<x> & <i>1 < 2</i>", {}},
        {"empty", "", "", {}},
        // Removing tags joins "<" with "B>" into a tag, which goes too: the
        // bold "<" is gone and so is its range.
        {"a range whose text was removed as a tag is dropped", "<B><</B>B>x", "x", {}},
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MsgBoxText converted = ConvertMsgBoxMarkup(c.markup);
        EXPECT_EQ(converted.text, c.text);
        EXPECT_EQ(converted.bold, c.bold);
    }
}

TEST(ZyMsgBoxMarkupTest, SplitsLinesAtLineBreaks) {
    EXPECT_EQ(MsgBoxLines("ERROR\r\n\r\nDisk full\r\n"),
              (std::vector<std::string>{"ERROR", "", "Disk full", ""}));
    EXPECT_EQ(MsgBoxLines("one\ttab\nno break"), (std::vector<std::string>{"one\ttab\nno break"}));
    // An empty text is measured as one short line.
    EXPECT_EQ(MsgBoxLines(""), (std::vector<std::string>{" "}));
}

}  // namespace
}  // namespace pd
