// The package description's accessors used by the setup run: space needed by
// cluster size, trailer flags, package and download information, token and
// language font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/packlauncher/package/package_test_bytes.h"
#include "packlauncher/package/g_file_info.h"
#include "packlauncher/package/token_scramble.h"

namespace pd {
namespace {

using testing::PackageBytesWith;

// The fixture resets the language entry cache before and after each test. LanguageFontWithDefaults
// also resets it between two descriptions, so one description's entry does not answer for another.
class GFileInfoAccessors : public ::testing::Test {
protected:
    void SetUp() override { ResetLanguageEntryCache(); }
    void TearDown() override { ResetLanguageEntryCache(); }

    // Builds package bytes from header strings and a trailer and loads them from memory. An empty
    // trailer is used when none is given.
    static TGFileInfo Describe(const std::vector<std::string>& headers,
                               PackageTrailer trailer = {}) {
        TGFileInfo info;
        info.Load(MemoryPackageBytes(PackageBytesWith(headers, trailer)));
        return info;
    }
};

// The nine entries are indexed by cluster size. Below 512, zero and negatives included, gives
// index 0. Each doubling from 512 moves up one, so 4096 gives 4. At 65536 the index reaches 8 and
// stays there, even for 1 << 20.
TEST_F(GFileInfoAccessors, SpaceNeededEntryByClusterSize) {
    PackageTrailer trailer;
    for (uint32_t i = 0; i < 9; ++i) trailer.spaceNeeded[i] = 100 + i;
    const TGFileInfo info = Describe({"|", "|||||"}, trailer);
    const struct {
        int64_t cluster;
        uint32_t need;
    } cases[] = {{-1, 100},   {0, 100},    {511, 100},   {512, 101},   {1023, 101},
                 {1024, 102}, {4096, 104}, {32768, 107}, {65536, 108}, {1 << 20, 108}};
    for (const auto& c : cases)
        EXPECT_EQ(c.need, info.SpaceNeededForCluster(c.cluster)) << c.cluster;

    std::string asked;
    // SpaceNeeded hands the callback the drive root of the folder, "d:\\" here, and uses the
    // cluster size it returns. 4096 picks entry 4, which is 104.
    const uint32_t need = info.SpaceNeeded("d:\\Temp\\SETUP_1", [&asked](const std::string& root) {
        asked = root;
        return int64_t{4096};
    });
    EXPECT_EQ("d:\\", asked);
    EXPECT_EQ(104u, need);
}

// Two flags come from the trailer's bitmask, InternetFlag and AgentFlagForInstall from separate
// fields. Every flag left unset reads false.
TEST_F(GFileInfoAccessors, TrailerFlags) {
    PackageTrailer trailer;
    trailer.flags = kFlagShowTempDriveInfo | kFlagActivityBar;
    trailer.internetFlag = 1;
    trailer.agentFlagForInstall = 1;
    trailer.filesCount = 12;
    const TGFileInfo info = Describe({"|", "|||||"}, trailer);
    EXPECT_TRUE(info.ShowTempDriveInfoFlag());
    EXPECT_FALSE(info.MoreVolumesFlag());
    EXPECT_FALSE(info.SpanCdFlag());
    EXPECT_TRUE(info.ActivityBarFlag());
    EXPECT_FALSE(info.AgentLogFlag());
    EXPECT_TRUE(info.InternetFlag());
    EXPECT_FALSE(info.ConfirmFlag());
    EXPECT_TRUE(info.AgentFlagForInstall());
    EXPECT_FALSE(info.ThisIsAutoUpdateProg());
    EXPECT_EQ(12u, info.FilesCount());
}

// The second header is package information: update base, info file, agent, token and hidden flag.
// The third is download information: base, setup file, always-download flag, token and size.
// "upd\\app.2.info" gives the info name after the folder, and an original name cut at its first
// dot.
TEST_F(GFileInfoAccessors, PackageAndDownloadInformation) {
    const TGFileInfo info = Describe({"|", "|http://upd|upd\\app.2.info|agent.exe|tok|1|",
                                      "|https://dl/x|setup.exe|1|tok|3145728|"});
    EXPECT_EQ("app.2.info", info.InfoFileName());
    EXPECT_EQ("app.original", info.OriginalName());
    EXPECT_TRUE(info.HiddenByDefault());
    EXPECT_EQ("https://dl/x", info.DownloadBase());
    EXPECT_EQ("setup.exe", info.SetupFileName());
    EXPECT_TRUE(info.AlwaysDownload());
    EXPECT_EQ(3145728, info.SetupFileSize());

    // Without download information, the setup name is empty, the always-download flag is false and
    // the size is 0.
    const TGFileInfo plain = Describe({"|", "|a|.info|b|c|0|"});
    EXPECT_EQ(".original", plain.OriginalName());
    EXPECT_FALSE(plain.HiddenByDefault());
    EXPECT_EQ("", plain.SetupFileName());
    EXPECT_FALSE(plain.AlwaysDownload());
    EXPECT_EQ(0, plain.SetupFileSize());
}

// TokenScramble gives different forms of one token for different numbers, and Token() returns the
// plain text. The download information's token wins over the package's: internet holds beta in its
// package part but reports "alpha".
TEST_F(GFileInfoAccessors, TokenPrefersTheDownloadInformation) {
    const std::string alpha = TokenScramble("alpha", 1);
    const std::string beta = TokenScramble("beta", 2);
    const std::string alphaAgain = TokenScramble("alpha", 99);  // another scrambled form

    const TGFileInfo internet =
        Describe({"|", "|u|i|a|" + beta + "|0|", "|d|s|0|" + alpha + "|1|"});
    const TGFileInfo package = Describe({"|", "|u|i|a|" + alphaAgain + "|0|"});
    const TGFileInfo other = Describe({"|", "|u|i|a|" + beta + "|0|"});
    EXPECT_EQ("alpha", internet.Token());
    EXPECT_EQ("alpha", package.Token());
    EXPECT_EQ(internet.Token(), package.Token());
    EXPECT_NE(internet.Token(), other.Token());

    // SameToken matches download tokens by their plain text, so two scrambled forms of "alpha"
    // agree. A description without download information matches nothing, not even itself.
    const TGFileInfo internetToo = Describe({"|", "|||||", "|d|s|0|" + alphaAgain + "|1|"});
    const TGFileInfo internetBeta = Describe({"|", "|||||", "|d|s|0|" + beta + "|1|"});
    EXPECT_TRUE(internet.SameToken(internetToo));
    EXPECT_FALSE(internet.SameToken(internetBeta));
    // Without download information there is no token to share.
    EXPECT_FALSE(package.SameToken(package));
}

// The language header is read by name. A non-numeric FontSize falls back to 8, and a description
// with no entry gives charset 0, size 8 and "Tahoma".
TEST_F(GFileInfoAccessors, LanguageFontWithDefaults) {
    const TGFileInfo info =
        Describe({"#|ENGLISH|Charset=177|FontSize=x|FontName=Arial|#", "|||||"});
    EXPECT_EQ(177, info.Charset("ENGLISH"));
    EXPECT_EQ(8, info.FontSize("ENGLISH"));
    EXPECT_EQ("Arial", info.FontName("ENGLISH"));

    // The cache is reset again so the bare description is not answered from the entry loaded just
    // before.
    ResetLanguageEntryCache();
    const TGFileInfo bare = Describe({"|", "|||||"});
    EXPECT_EQ(0, bare.Charset("ENGLISH"));
    EXPECT_EQ(8, bare.FontSize("ENGLISH"));
    EXPECT_EQ("Tahoma", bare.FontName("ENGLISH"));
}

}  // namespace
}  // namespace pd
