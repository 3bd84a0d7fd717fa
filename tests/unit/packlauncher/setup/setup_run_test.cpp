#include "packlauncher/setup/setup_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "packlauncher/package/package_format.h"

namespace pd {
namespace {

constexpr int64_t kMb = 1048576;

// The language table's answer: the value when the test gives one, else the default.
LanguageLookup Table(std::map<std::string, std::string> values = {}) {
    return [values](std::string_view key, std::string_view fallback) {
        const auto found = values.find(std::string(key));
        return found == values.end() ? std::string(fallback) : found->second;
    };
}

TEST(Megabytes, DecimalsByMagnitude) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {-5, "0.000"},          {0, "0.000"},           {kMb / 2, "0.500"},
        {kMb - 1, "1.000"},     {kMb, "1.00"},          {10 * kMb, "10.00"},
        {10 * kMb + 1, "10.0"}, {21 * kMb / 2, "10.5"}, {123456 * kMb / 1000, "123.5"},
        {5000 * kMb, "5000.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, Megabytes(c.bytes)) << c.bytes;
}

TEST(TempSpaceQuestion, NoQuestionWithRoomAndNoDriveInformation) {
    EXPECT_EQ("", TempSpaceQuestion(Table(), false, "C:", 5 * kMb, 20 * kMb));
}

TEST(TempSpaceQuestion, DriveInformationWithTheDefaultTexts) {
    EXPECT_EQ(
        "Instally will extract files to your Temp Drive (D:)<P>"
        "<P>Estimated space required on your Temp drive is: <T>  5.00 MB<P>"
        "Free space available on your Temp drive is: <T>  20.0 MB<P>"
        "<P>Continue with Setup?<P>",
        TempSpaceQuestion(Table(), true, "D:", 5 * kMb, 20 * kMb));
}

TEST(TempSpaceQuestion, ShortSpaceWinsOverTheDriveInformation) {
    const LanguageLookup text = Table({{"s2", "info <DRIVE>"},
                                       {"s3", "short <DRIVE> <DRIVE>"},
                                       {"s4", "|<SPACE_REQ>"},
                                       {"s5", "|<SPACE_AVAIL>"},
                                       {"s6", "|?"}});
    EXPECT_EQ("short C: C:|2.00|2.00|?", TempSpaceQuestion(text, true, "C:", 2 * kMb, 2 * kMb));
    EXPECT_EQ("short C: C:|0.500|0.000|?", TempSpaceQuestion(text, false, "C:", kMb / 2, 0));
}

TEST(DownloadQuestion, SizeInMegabytes) {
    EXPECT_EQ("get 1.50 MB", DownloadQuestion(Table({{"s11", "get <SIZE> MB"}}), 3 * kMb / 2));
    EXPECT_NE(std::string::npos, DownloadQuestion(Table(), 0).find("<P>Size: 0.000 MB<P>"));
}

TEST(SplitStartEntry, EngineNameAndParameters) {
    EXPECT_EQ("setup.exe", SplitStartEntry(" setup.exe ").engineName);
    EXPECT_EQ("", SplitStartEntry(" setup.exe ").parameters);
    const StartEntry entry = SplitStartEntry(" bin\\setup.exe * /S /x=a*b ");
    EXPECT_EQ("bin\\setup.exe", entry.engineName);
    EXPECT_EQ("/S /x=a*b", entry.parameters);
}

TEST(JoinParameters, SpaceOnlyBetweenTwoParts) {
    EXPECT_EQ("/a /b", JoinParameters("/a", "/b"));
    EXPECT_EQ("/a", JoinParameters("/a", ""));
    EXPECT_EQ("/b", JoinParameters("", "/b"));
    EXPECT_EQ("", JoinParameters("", ""));
}

TEST(EngineCommandLine, Cases) {
    const struct {
        const char* extra;
        bool agent;
        const char* line;
    } cases[] = {
        {"", false, "C:\\T\\eng.exe /TH_ID=_77 /OriginExe=\"C:\\Dl\\setup.exe\""},
        {"/hide /S", false, "C:\\T\\eng.exe /hide /S /TH_ID=_77 /OriginExe=\"C:\\Dl\\setup.exe\""},
        // An /OriginExe= already there (any case) is not added again.
        {"/originexe=\"D:\\x.exe\"", false, "C:\\T\\eng.exe /originexe=\"D:\\x.exe\" /TH_ID=_77"},
        {"", true, "C:\\T\\eng.exe /TH_ID=_77 /OriginExe=\"C:\\Dl\\setup.exe\" /AutoUpdateProg"},
        // The span-CD switches are cut up to the next "/".
        {"/SpanCdLvl=2 /SpanDiskFName1=\"E:\\My Setup.exe.001\" /OriginExe=\"E:\\My Setup.exe\"",
         false, "C:\\T\\eng.exe /OriginExe=\"E:\\My Setup.exe\" /TH_ID=_77"},
        // Cut only in exact case; the last switch runs to the end of the line.
        {"/spancdlvl=2", true,
         "C:\\T\\eng.exe /spancdlvl=2 /TH_ID=_77 /OriginExe=\"C:\\Dl\\setup.exe\" /AutoUpdateProg"},
    };
    for (const auto& c : cases) {
        EngineLaunch launch;
        launch.enginePath = "C:\\T\\eng.exe";
        launch.extraParams = c.extra;
        launch.threadId = 77;
        launch.stubPath = "C:\\Dl\\setup.exe";
        launch.updateAgent = c.agent;
        EXPECT_EQ(c.line, EngineCommandLine(launch)) << c.extra;
    }
}

TEST(CutSwitch, FirstOccurrenceToTheNextSlash) {
    EXPECT_EQ("a /b /x=2", CutSwitch("a /x=1 /b /x=2", "/x="));
    EXPECT_EQ("a ", CutSwitch("a /x=1 2", "/x="));
    EXPECT_EQ("a /y", CutSwitch("a /y", "/x="));
}

TEST(EngineNames, AtomAndWindowClassCarryTheThreadId) {
    EXPECT_EQ("FsqpVmnxeaEvgyZmwzdNoZiczvqxi_1234", EngineTokenAtomName(1234));
    EXPECT_EQ(".SDialog_Class_Name._1234", EngineWindowClass(1234));
}

TEST(ChooseTempDrive, MostFreeSpaceFromTheTempDriveAtZero) {
    const uint64_t gb = 1ull << 30;
    const struct {
        char temp;
        std::vector<DriveMeasure> drives;
        char chosen;
    } cases[] = {
        {'C', {}, '\0'},
        {'C', {{'C', 5 * gb}, {'D', std::nullopt}, {'E', 9 * gb}}, 'E'},
        {'c', {{'C', 9 * gb}, {'D', 5 * gb}}, '\0'},
        {'C', {{'C', 5 * gb}, {'D', 5 * gb}}, '\0'},  // ties keep the earlier drive
        {'D', {{'C', 0}, {'E', 1}}, 'E'},
        {'D', {{'C', 0}}, '\0'},  // nothing beats 0
    };
    for (const auto& c : cases) EXPECT_EQ(c.chosen, ChooseTempDrive(c.temp, c.drives)) << c.temp;
    EXPECT_EQ("E:\\TEMP", AltTempBase('E', false));
    EXPECT_EQ("E:\\TEMP\\TEMP", AltTempBase('E', true));
}

TEST(IsShortcutFileName, OnlyShortcutFilesMayBeRemoved) {
    const struct {
        const char* path;
        bool removable;
    } cases[] = {
        {"C:\\Users\\Public\\Desktop\\Sample.lnk", true},
        {"C:\\Start Menu\\Check for updates.LNK", true},
        {"C:\\Users\\me\\Documents\\thesis.docx", false},
        {"C:\\Windows\\win.ini", false},
        {"C:\\a.lnk\\payload.exe", false},
        {"C:\\a.lnk.exe", false},
        {"C:\\folder\\.lnk", false},
        {".lnk", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.removable, IsShortcutFileName(c.path)) << c.path;
}

// A folder made directly in a drive's (or share's) root gets private
// permissions; one in a user's own folder keeps what it inherits.
TEST(SitsInDriveRoot, OnlyFoldersDirectlyInARoot) {
    const struct {
        const char* folder;
        bool inRoot;
    } cases[] = {
        {"C:\\SETUP_123", true},
        {"\\SETUP_123", true},
        {"D:\\TEMP_12345\\", true},
        {"\\\\server\\share\\SETUP_1", true},
        {"C:\\Users\\me\\AppData\\Local\\Temp\\SETUP_123", false},
        {"D:\\TEMP\\TEMP_12345", false},
        {"\\\\server\\share\\temp\\SETUP_1", false},
        {"SETUP_123", false},
        {"C:SETUP_123", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.inRoot, SitsInDriveRoot(c.folder)) << c.folder;
}

TEST(DownloadAddress, SourceUsedAsItIs) {
    EXPECT_EQ("https://host/dl/setup.exe", DownloadAddress("https://host/dl", "setup.exe"));
    EXPECT_EQ("host/setup.exe", DownloadAddress("host", "setup.exe"));
}

// An executable with its end pointer at `end` and `size` bytes in all.
std::vector<uint8_t> Executable(uint32_t end, size_t size) {
    std::vector<uint8_t> exe(size, 0xAB);
    PutLittleEndian32(&exe[kEndPointerOffset], 0);
    PutLittleEndian32(&exe[kEndPointerOffset + 4], end);
    return exe;
}

TEST(InternetAgentCopy, SignatureDroppedAndAgentByteSet) {
    const std::vector<uint8_t> signedCopy = InternetAgentCopy(Executable(2000, 2000 + 9999));
    ASSERT_EQ(2000u, signedCopy.size());
    EXPECT_EQ(1, signedCopy[2000 - 5]);
    EXPECT_EQ(0xAB, signedCopy[2000 - 4]);
    EXPECT_EQ(0xAB, signedCopy[2000 - 6]);

    // A tail of 10000 bytes or more, or no end pointer: nothing is cut.
    EXPECT_EQ(12000u, InternetAgentCopy(Executable(2000, 12000)).size());
    const std::vector<uint8_t> plain = InternetAgentCopy(Executable(0, 3000));
    ASSERT_EQ(3000u, plain.size());
    EXPECT_EQ(1, plain[3000 - 5]);
    EXPECT_EQ(std::vector<uint8_t>(3, 7), InternetAgentCopy(std::vector<uint8_t>(3, 7)));
}

TEST(SafeAgentFileName, OnlyABareName) {
    EXPECT_EQ("agent.exe", SafeAgentFileName("agent.exe"));
    EXPECT_EQ("agent.exe", SafeAgentFileName("..\\..\\agent.exe"));
    EXPECT_EQ("", SafeAgentFileName(".."));
    EXPECT_EQ("", SafeAgentFileName("C:agent.exe"));
    EXPECT_EQ("", SafeAgentFileName(""));
}

}  // namespace
}  // namespace pd
