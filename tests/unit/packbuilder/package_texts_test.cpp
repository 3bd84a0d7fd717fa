// The texts the package builder writes besides packages: the inform file and
// the setup engine's script.
#include <gtest/gtest.h>

#include "packlauncher/package/token_scramble.h"
#include "tools/packbuilder/engine_script.h"
#include "tools/packbuilder/inform_file.h"

namespace pd {
namespace {

// Restores a scrambled inform text: after "Scrambled=01" comes the key byte k,
// then byte i (counting from 1) was xored with the low byte of i + k when i is
// odd and of i - k when i is even. Other texts are used as they are.
std::string Descramble(const std::string& text) {
    const std::string mark = "Scrambled=01";
    if (text.compare(0, mark.size(), mark) != 0 || text.size() <= mark.size()) return text;
    const int32_t k = static_cast<uint8_t>(text[mark.size()]);
    std::string plain;
    for (size_t at = mark.size() + 1; at < text.size(); ++at) {
        const int32_t i = static_cast<int32_t>(at - mark.size());
        const int32_t mask = (i % 2 == 1 ? i + k : i - k) & 0xFF;
        plain.push_back(static_cast<char>(static_cast<uint8_t>(text[at]) ^ mask));
    }
    return plain;
}

TEST(InformFileTest, PlainAndScrambledFormsCarryTheTokenAndMessage) {
    const std::string scrambledToken = TokenScramble("S3cret", 11);
    const std::string message = "<B>New version</B><P>Get it now.\r\n\xE9\x01";
    const std::string plain = InformFileText(scrambledToken, "", "x", message);
    EXPECT_EQ(plain, "|" + scrambledToken + "||x|" + message);
    EXPECT_EQ(TokenUnscramble(plain.substr(1, plain.find('|', 1) - 1)), "S3cret");

    for (const uint8_t key : {0, 1, 200, 255}) {
        SCOPED_TRACE(int{key});
        const std::string scrambled = ScrambleInformText(plain, key);
        EXPECT_EQ(scrambled.compare(0, 12, "Scrambled=01"), 0);
        EXPECT_EQ(static_cast<uint8_t>(scrambled[12]), key);
        EXPECT_EQ(scrambled.size(), plain.size() + 13);
        EXPECT_EQ(scrambled.find(message.substr(0, 8)), std::string::npos);
        EXPECT_EQ(Descramble(scrambled), plain);
        // The stub's reader gets the same elements back.
        const InformFileContent read = ReadInformFile(scrambled);
        EXPECT_TRUE(read.complete);
        EXPECT_EQ(read.scrambledToken, scrambledToken);
        EXPECT_EQ(read.element2, "x");
        EXPECT_EQ(read.message, message);
    }
}

TEST(EngineScriptTest, ListsEveryFileWithTheSetupKeys) {
    EngineScript script;
    script.programName = "Sample Viewer";
    script.targetDir = "%LOCALAPPDATA%\\Sample Viewer";
    script.originalFile = ScriptOriginalFile("sample.info");
    script.agent = "SampleUpdate.exe";
    script.version = 100;
    script.probeSecondsInterval = 3600;
    script.reAskSecondsInterval = 7200;
    script.files = {"viewer.exe", "docs\\readme.txt"};
    EXPECT_EQ(EngineScriptText(script),
              "[Setup]\r\n"
              "ProgramName=Sample Viewer\r\n"
              "TargetDir=%LOCALAPPDATA%\\Sample Viewer\r\n"
              "OriginalFile=sample.original\r\n"
              "Agent=SampleUpdate.exe\r\n"
              "Version=100\r\n"
              "ProbeSecondsInterval=3600\r\n"
              "ReAskSecondsInterval=7200\r\n"
              "StartUpLink=\r\n"
              "CheckforNewUpdateLink=\r\n"
              "[Files]\r\n"
              "Count=2\r\n"
              "1=viewer.exe\r\n"
              "2=docs\\readme.txt\r\n");
}

TEST(EngineScriptTest, OriginalFileIsNamedAfterTheInformationFile) {
    const std::pair<const char*, const char*> cases[] = {{"app.info", "app.original"},
                                                         {"app.2.info", "app.original"},
                                                         {"app", "app.original"},
                                                         {"", ""}};
    for (const auto& [info, original] : cases) {
        EXPECT_EQ(ScriptOriginalFile(info), original) << info;
    }
}

}  // namespace
}  // namespace pd
