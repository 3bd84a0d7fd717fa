// Reading captured "tasklist.exe /FO csv" output.
#include <gtest/gtest.h>

#include <string>

#include "packlauncher/process/process_tasklist.h"

namespace pd {
namespace {

const char kEnglish[] =
    "\r\n"
    "\"Image Name\",\"PID\",\"Session Name\",\"Session#\",\"Mem Usage\"\r\n"
    "\"System Idle Process\",\"0\",\"Services\",\"0\",\"8 K\"\r\n"
    "\"svchost.exe\",\"904\",\"Services\",\"0\",\"21,112 K\"\r\n"
    "\"Setup, Part 2.exe\",\"5120\",\"Console\",\"1\",\"3,044 K\"\r\n"
    "\"explorer.exe\",\"1412\",\"Console\",\"1\",\"41,220 K\"\r\n"
    "\"PackLauncher.EXE\",\"2268\",\"Console\",\"1\",\"4,508 K\"\r\n"
    "\"packlauncher.exe\",\"3300\",\"Console\",\"1\",\"4,480 K\"\r\n";

// German header; lines end in a bare LF; the last line has no end.
const char kGerman[] =
    "\"Abbildname\",\"PID\",\"Sitzungsname\",\"Sitz.-Nr.\",\"Speichernutzung\"\n"
    "\"winlogon.exe\",\"612\",\"Console\",\"1\",\"2.380 K\"\n"
    "\"Kelvara.exe\",\"7001\",\"Console\",\"1\",\"12.904 K\"";

struct Case {
    const char* output;
    const char* fileName;
    bool listed;
    uint32_t processId;
};

TEST(TasklistCsvTest, FindsTheFirstProcessOfTheFileName) {
    const Case cases[] = {
        {kEnglish, "explorer.exe", true, 1412},
        {kEnglish, "EXPLORER.EXE", true, 1412},       // names ignore case
        {kEnglish, "packlauncher.exe", true, 2268},   // the first of two
        {kEnglish, "Setup, Part 2.exe", true, 5120},  // comma inside a quoted name
        {kEnglish, "Setup", true, 0},                 // the part before a comma is no name
        {kEnglish, "Image Name", true, 0},            // the header is no process
        {kEnglish, "missing.exe", true, 0},
        {kGerman, "kelvara.exe", true, 7001},
        {kGerman, "Abbildname", true, 0},
        {"", "explorer.exe", false, 0},  // the tool printed nothing
        {"INFO: No tasks are running which match the specified criteria.\r\n", "x.exe", false, 0},
        {"\"Image Name\",\"PID\"\r\n", "Image Name", false, 0},  // header only
    };
    for (const Case& c : cases) {
        const TasklistAnswer answer = ProcessIdFromTasklistCsv(c.output, c.fileName);
        EXPECT_EQ(answer.listed, c.listed) << c.fileName;
        EXPECT_EQ(answer.processId, c.processId) << c.fileName;
    }
}

TEST(TasklistCsvTest, IgnoresLinesWithoutAUsableProcessId) {
    const std::string output =
        "\"odd.exe\",\"12a\",\"Console\"\r\n"
        "\"odd.exe\",\"99999999999\",\"Console\"\r\n"  // beyond 32 bits
        "\"odd.exe\",\"\",\"Console\"\r\n"
        "\"odd.exe\"\r\n"
        "\"odd.exe\",\"4294967295\",\"Console\"\r\n";
    const TasklistAnswer answer = ProcessIdFromTasklistCsv(output, "odd.exe");
    EXPECT_TRUE(answer.listed);
    EXPECT_EQ(answer.processId, 4294967295u);
}

TEST(TasklistCsvTest, SplitsQuotedFields) {
    EXPECT_EQ(SplitCsvLine("\"a,b\",\"say \"\"hi\"\"\",,plain"),
              (std::vector<std::string>{"a,b", "say \"hi\"", "", "plain"}));
    EXPECT_EQ(SplitCsvLine(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace pd
