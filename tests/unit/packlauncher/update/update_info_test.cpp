#include "packlauncher/update/update_info.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

class UpdateInfoTest : public ::testing::Test {
protected:
    void Set(const char* section, const char* key, const char* value) {
        store_.WriteString(path_, section, key, value);
    }
    MemoryProfileStore store_;
    std::string path_ = "C:\\App\\app.info";
    UpdateInfoFile info_{store_, [this] { return path_; }};
};

TEST_F(UpdateInfoTest, DefaultsOfAMissingFile) {
    EXPECT_EQ(info_.DownloadUrlUpdate(), "");
    EXPECT_EQ(info_.SizeOfUpdateFile(), 0);
    EXPECT_EQ(info_.VersionNew(), 0);
    EXPECT_EQ(info_.AutoInform(), 0);
    EXPECT_EQ(info_.AutoInformW(), 360);
    EXPECT_EQ(info_.AutoInformH(), 360);
    EXPECT_FALSE(info_.FileFlag(UpdateFlag::RestartProcess));
}

TEST_F(UpdateInfoTest, EveryAccessReadsTheFileAgain) {
    Set("NewSetup", "VersionNew", "2");
    EXPECT_EQ(info_.VersionNew(), 2);
    Set("NewSetup", "VersionNew", "3");
    EXPECT_EQ(info_.VersionNew(), 3);
    path_ = "C:\\Other\\app.info";
    EXPECT_EQ(info_.VersionNew(), 0);
}

TEST_F(UpdateInfoTest, FlagsAreSetOnlyByOneAndTransientItemsWin) {
    const struct {
        const char* text;
        bool set;
    } texts[] = {{"1", true}, {"0", false}, {"yes", false}, {"01", false}, {" 1", false}};
    for (const auto& t : texts) {
        Set("NewSetup", "RestartProcess", t.text);
        EXPECT_EQ(info_.FileFlag(UpdateFlag::RestartProcess), t.set) << t.text;
    }
    TransientState transient = kFreshTransientState;
    Set("NewSetup", "InformFinish", "1");
    EXPECT_TRUE(info_.Flag(UpdateFlag::InformFinish, transient));
    transient[4] = 0;  // item 5
    EXPECT_FALSE(info_.Flag(UpdateFlag::InformFinish, transient));
    transient[4] = 2;  // neither 255 nor 1: not set
    EXPECT_FALSE(info_.Flag(UpdateFlag::InformFinish, transient));
    transient[1] = 1;  // item 2 over a missing key
    EXPECT_TRUE(info_.Flag(UpdateFlag::RequestConfirmationBeforeDownload, transient));
    EXPECT_EQ(UpdateFlagKey(UpdateFlag::RequestConfirmationBeforeInstallForce),
              "RequestConfirmationBeforeInstallForce");
}

}  // namespace
}  // namespace pd
