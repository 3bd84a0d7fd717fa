// The command line RunAndCapture starts and its start-failure text.
#include <gtest/gtest.h>

#include <string>

#include "packlauncher/process/exec_pipe.h"

namespace pd {
namespace {

// Each case gives a command, its parameters and the expected line. A command with a space is
// wrapped in quotes. One that already begins with a quote is kept as it stands, even with its own
// switch inside. Empty parameters add no trailing space.
TEST(CommandLineTest, QuotesACommandWithSpacesUnlessAlreadyQuoted) {
    struct Case {
        const char* command;
        const char* parameters;
        const char* line;
    };
    const Case cases[] = {
        {"tasklist.exe", "/FO csv", "tasklist.exe /FO csv"},
        {"C:\\Program Files\\t.exe", "/a", "\"C:\\Program Files\\t.exe\" /a"},
        {"\"C:\\Program Files\\t.exe\"", "/a", "\"C:\\Program Files\\t.exe\" /a"},
        {"\"C:\\Program Files\\t.exe\" /x", "", "\"C:\\Program Files\\t.exe\" /x"},
        {"C:\\Program Files\\t.exe", "", "\"C:\\Program Files\\t.exe\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildCommandLine(c.command, c.parameters), c.line) << c.command;
    }
}

TEST(CommandLineTest, FailureTextKeepsTheFirst256CharactersOfTheCommand) {
    EXPECT_EQ(StartFailureText("C:\\x.exe", "The system cannot find the file specified."),
              "C:\\x.exe --- The system cannot find the file specified.");
    // The command is 260 characters: 256 'a' followed by "TAIL". Only the first 256 are kept, so
    // "TAIL" is gone before the " --- " separator and the message.
    const std::string longCommand = std::string(256, 'a') + "TAIL";
    EXPECT_EQ(StartFailureText(longCommand, "E"), std::string(256, 'a') + " --- E");
}

}  // namespace
}  // namespace pd
