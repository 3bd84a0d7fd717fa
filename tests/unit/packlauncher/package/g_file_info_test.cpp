/*
 * Checks how TGFileInfo reads a package built in memory by PackageBytesWith: it finds the trailer,
 * following the end pointer when a tail follows it, then reads the length-prefixed header strings
 * after the stub. Flags come from the trailer, the agent name from the package-info string, and
 * per-language texts from the first string. The chosen language entry is cached for the whole
 * process, so the fixture resets that cache before and after every test, or one test's choice
 * would leak into the next.
 */
#include "packlauncher/package/g_file_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package_test_bytes.h"

namespace pd {
namespace {

using testing::PackageBytesWith;

// Entries are separated by '#' and read "|NAME|key=value|". The English entry has an empty
// FontSize and a non-numeric Charset on purpose, for the empty and not-a-number cases.
const char kLanguages[] =
    "#|ENGLISH|s0=Setup Suite|FontName=Arial|FontSize=|Charset=x|#"
    "|GERMAN|s0=Installation|#";
const char kPackageInfo[] = "|http://host/upd|app.info|agent.exe|token|0|";

class TGFileInfoTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLanguageEntryCache(); }
    void TearDown() override { ResetLanguageEntryCache(); }
};

// Only the two trailer fields the tests check are set here; PackageBytesWith fills in the data
// start, header count, magic and size.
PackageTrailer AgentTrailer() {
    PackageTrailer trailer;
    trailer.thisIsAutoUpdateProg = 1;
    trailer.flags = kFlagAgentLog;
    return trailer;
}

// Header strings are numbered from 1, and a number past the header count gives "". PackageEnd is
// the file size minus the 9-byte "SIGNATURE" tail, because the end pointer marks the end of the
// trailer.
TEST_F(TGFileInfoTest, ReadsTheHeaderStringsOfAPackage) {
    // A signature after the package data: the end pointer finds the trailer.
    const MemoryPackageBytes file(
        PackageBytesWith({kLanguages, kPackageInfo}, AgentTrailer(), "SIGNATURE", true));
    TGFileInfo info;
    info.Load(file);
    EXPECT_TRUE(info.ThisIsAutoUpdateProg());
    EXPECT_TRUE(info.AgentLogFlag());
    EXPECT_FALSE(info.SpanCdFlag());
    EXPECT_EQ("agent.exe", info.AgentName());
    EXPECT_EQ(kPackageInfo, info.HeaderString(2));
    EXPECT_EQ("", info.HeaderString(3));
    EXPECT_EQ(file.Size() - 9, info.PackageEnd());
}

// None of these holds a trailer with the magic, so every getter falls back: false, "", or the
// default text it was given.
TEST_F(TGFileInfoTest, WithoutAPackageEveryLookupGivesItsDefault) {
    const std::vector<std::vector<uint8_t>> files = {
        {},                         // missing or empty file
        testing::StubImage(),       // a stub with nothing appended
        std::vector<uint8_t>(3, 1)  // shorter than a size field
    };
    for (const auto& bytes : files) {
        TGFileInfo info;
        info.Load(MemoryPackageBytes(bytes));
        EXPECT_FALSE(info.ThisIsAutoUpdateProg());
        EXPECT_EQ("", info.AgentName());
        EXPECT_EQ("Instally Installation Suite",
                  info.LanguageText("s0", "Instally Installation Suite", "ENGLISH"));
    }
}

TEST_F(TGFileInfoTest, AHeaderLengthBeyondTheDataStopsTheReading) {
    std::vector<uint8_t> bytes = PackageBytesWith({kLanguages, kPackageInfo}, AgentTrailer());
    // The second string's length field now claims more than there is.
    const size_t second = 512 + 4 + sizeof(kLanguages) - 1;
    testing::PutU32(bytes, second, 0x7FFFFFF0);
    TGFileInfo info;
    info.Load(MemoryPackageBytes(bytes));
    // Reading stops at the bad length: the first string survives, but the second and the agent
    // name taken from it are empty.
    EXPECT_EQ(kLanguages, info.HeaderString(1));
    EXPECT_EQ("", info.HeaderString(2));
    EXPECT_EQ("", info.AgentName());
}

TEST_F(TGFileInfoTest, LanguageTextComesFromTheEntryOfTheFirstLookup) {
    TGFileInfo info;
    info.Load(MemoryPackageBytes(PackageBytesWith({kLanguages, kPackageInfo}, AgentTrailer())));
    // Language names match case-insensitively, so "german" selects the GERMAN entry.
    EXPECT_EQ("Installation", info.LanguageText("s0", "none", "german"));
    // The entry stays chosen for the process, whatever language is asked later.
    EXPECT_EQ("Installation", info.LanguageText("s0", "none", "ENGLISH"));
    // A key missing from the cached entry gives the default; the English entry is not consulted.
    EXPECT_EQ("none", info.LanguageText("FontName", "none", "ENGLISH"));
}

TEST_F(TGFileInfoTest, LanguageValuesEmptyMissingAndNotANumber) {
    TGFileInfo info;
    info.Load(MemoryPackageBytes(PackageBytesWith({kLanguages, kPackageInfo}, AgentTrailer())));
    // FRENCH is absent and there are two entries, so the English one is used.
    EXPECT_EQ("Arial", info.LanguageText("FontName", "Tahoma", "FRENCH"));  // English
    // An empty value comes back as "", not as the default; LanguageInt, by contrast, gives its
    // default for both empty and non-numeric values.
    EXPECT_EQ("", info.LanguageText("FontSize", "8", "FRENCH"));
    EXPECT_EQ(8, info.LanguageInt("FontSize", 8, "FRENCH"));
    EXPECT_EQ(0, info.LanguageInt("Charset", 0, "FRENCH"));
    EXPECT_EQ("dflt", info.LanguageText("s9", "dflt", "FRENCH"));
}

// Lookup order: the asked language (trimmed, case-insensitive), then the only entry if there is
// one, then ENGLISH, else "*". A match is returned without its surrounding '#'.
TEST(SelectLanguageEntry, UserLanguageThenTheOnlyEntryThenEnglish) {
    const char two[] = "#|ENGLISH|a=1|#|GERMAN|a=2|#";
    const char one[] = "#|FRENCH|a=3|#";
    EXPECT_EQ("|GERMAN|a=2|", SelectLanguageEntry(two, " German "));
    EXPECT_EQ("|ENGLISH|a=1|", SelectLanguageEntry(two, "SPANISH"));
    EXPECT_EQ("|FRENCH|a=3|", SelectLanguageEntry(one, "SPANISH"));
    EXPECT_EQ("*", SelectLanguageEntry("#|GERMAN|a=2|#|FRENCH|a=3|#", "SPANISH"));
    EXPECT_EQ("*", SelectLanguageEntry("x", "ENGLISH"));
}

}  // namespace
}  // namespace pd
