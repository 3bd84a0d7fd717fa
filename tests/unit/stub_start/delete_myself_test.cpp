#include "packlauncher/stub/delete_myself.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(DeleteMySelfBatch, LoopsUntilTheFileIsGoneThenDeletesItself) {
    EXPECT_EQ(
        ":START\r\n"
        "DEL \"C:\\App\\X_agent.exe\"\r\n"
        "IF exist \"C:\\App\\X_agent.exe\" GOTO START\r\n"
        "DEL \"C:\\Temp\\_DEL_ME_.BAT\"\r\n",
        DeleteMySelfBatch("C:\\App\\X_agent.exe", "C:\\App", "C:\\Temp\\_DEL_ME_.BAT", false));
}

TEST(DeleteMySelfBatch, RemovesTheFolderWhenAsked) {
    EXPECT_EQ(
        ":START\r\n"
        "DEL \"C:\\T\\SETUP_1\\Y_s.exe\"\r\n"
        "IF exist \"C:\\T\\SETUP_1\\Y_s.exe\" GOTO START\r\n"
        "RD \"C:\\T\\SETUP_1\"\r\n"
        "DEL \"C:\\T\\_DEL_ME_.BAT\"\r\n",
        DeleteMySelfBatch("C:\\T\\SETUP_1\\Y_s.exe", "C:\\T\\SETUP_1", "C:\\T\\_DEL_ME_.BAT",
                          true));
}

TEST(QuoteForBatch, NoPathCanRunAnotherCommand) {
    struct Case {
        const char* path;
        const char* quoted;
    };
    const Case cases[] = {
        {"C:\\Program Files\\a.exe", "\"C:\\Program Files\\a.exe\""},
        {"C:\\A & B\\x.exe", "\"C:\\A & B\\x.exe\""},
        {"C:\\x&del C:\\y\\a.exe", "\"C:\\x&del C:\\y\\a.exe\""},
        {"C:\\100%TEMP%\\a.exe", "\"C:\\100%%TEMP%%\\a.exe\""},
        {"C:\\(1)|^\\a.exe", "\"C:\\(1)|^\\a.exe\""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.quoted, QuoteForBatch(c.path)) << c.path;
}

TEST(QuoteForBatch, RefusesWhatWouldEndTheQuotesOrTheLine) {
    EXPECT_FALSE(QuoteForBatch("C:\\a\" & calc & \"b.exe"));
    EXPECT_FALSE(QuoteForBatch("C:\\a\r\ncalc.exe"));
    EXPECT_FALSE(DeleteMySelfBatch("C:\\a\"b.exe", "C:\\", "C:\\T\\_DEL_ME_.BAT", false));
}

}  // namespace
}  // namespace pd
