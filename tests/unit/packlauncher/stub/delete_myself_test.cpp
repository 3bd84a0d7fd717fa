#include "packlauncher/stub/delete_myself.h"

#include <gtest/gtest.h>

#include <set>

namespace pd {
namespace {

constexpr char kPing[] = "C:\\Windows\\system32\\ping.exe";

TEST(DeleteMySelfBatch, RetriesWithAPauseAndABoundThenDeletesItself) {
    EXPECT_EQ(
        "SET /A TRIES=0\r\n"
        ":START\r\n"
        "DEL \"C:\\App\\X_agent.exe\"\r\n"
        "IF NOT exist \"C:\\App\\X_agent.exe\" GOTO DONE\r\n"
        "SET /A TRIES+=1\r\n"
        "IF %TRIES% GEQ 60 GOTO DONE\r\n"
        "\"C:\\Windows\\system32\\ping.exe\" -n 2 127.0.0.1 > NUL\r\n"
        "GOTO START\r\n"
        ":DONE\r\n"
        "DEL \"C:\\Temp\\_DEL_ME_.BAT\"\r\n",
        DeleteMySelfBatch("C:\\App\\X_agent.exe", "C:\\App", "C:\\Temp\\_DEL_ME_.BAT", false,
                          kPing));
}

TEST(DeleteMySelfBatch, RemovesTheFolderWhenAsked) {
    const std::optional<std::string> batch = DeleteMySelfBatch(
        "C:\\T\\SETUP_1\\Y_s.exe", "C:\\T\\SETUP_1", "C:\\T\\_DEL_ME_.BAT", true, kPing, 5);
    ASSERT_TRUE(batch);
    EXPECT_NE(std::string::npos, batch->find("IF %TRIES% GEQ 5 GOTO DONE\r\n"));
    EXPECT_NE(std::string::npos,
              batch->find(":DONE\r\nRD \"C:\\T\\SETUP_1\"\r\nDEL \"C:\\T\\_DEL_ME_.BAT\"\r\n"));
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
    EXPECT_FALSE(DeleteMySelfBatch("C:\\a\"b.exe", "C:\\", "C:\\T\\_DEL_ME_.BAT", false, kPing));
}

TEST(DeleteBatchName, OneNamePerProcessAndAttempt) {
    EXPECT_EQ("_DEL_ME_4711.BAT", DeleteBatchName(4711, 0));
    const std::set<std::string> names = {DeleteBatchName(4711, 0), DeleteBatchName(4711, 1),
                                         DeleteBatchName(4712, 0), DeleteBatchName(47, 11),
                                         DeleteBatchName(4711, 2)};
    EXPECT_EQ(5u, names.size());
}

// No AutoRun commands, no delayed expansion, and no folder path on the
// command line (the interpreter runs in the batch file's folder).
TEST(DeleteBatchArguments, RunTheBatchFileByItsNameAlone) {
    EXPECT_EQ("/d /v:off /c .\\_DEL_ME_4711.BAT", DeleteBatchArguments("_DEL_ME_4711.BAT"));
}

}  // namespace
}  // namespace pd
