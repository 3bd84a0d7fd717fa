// The pending base's name: the setup file and the agent copy it installs (the
// unpacker's, and the web setup's) name the same folder; other agents and
// other products name others.
#include "packlauncher/setup/pending_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packlauncher/package/unpack.h"
#include "packlauncher/setup/setup_run.h"
#include "tests/unit/packlauncher/package/unpack_test_support.h"

namespace pd {
namespace {

using testing_unpack::Build;
using testing_unpack::ReadAll;
using testing_unpack::SampleContents;

std::string NameOf(const std::vector<uint8_t>& bytes) {
    TGFileInfo info;
    info.Load(MemoryPackageBytes(bytes));
    return PendingBaseName(info);
}

class PendingBaseNameTest : public testing_unpack::UnpackTest {};

TEST_F(PendingBaseNameTest, TheSetupFileAndItsAgentCopiesNameOneFolder) {
    const std::vector<uint8_t> package = Build(SampleContents(9));
    const std::string name = NameOf(package);
    ASSERT_EQ(name.size(), 7u + 16u);
    EXPECT_EQ(name.rfind("PLBASE_", 0), 0u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 7), std::string::npos);

    // The copy the setup run's unpacker writes and the engine installs.
    ASSERT_TRUE(Unpack(WritePkg(package), "AppAgent.exe").checksumGood);
    EXPECT_EQ(NameOf(ReadAll(Target("AppAgent.exe"))), name);
    // The web setup's copy of itself.
    EXPECT_EQ(NameOf(InternetAgentCopy(package)), name);
    // The package's own copy, as the web setup puts it into the pending base.
    EXPECT_EQ(NameOf(PackageAgentCopy(MemoryPackageBytes(package))), name);
}

TEST_F(PendingBaseNameTest, OtherAgentsAndProductsNameOtherFolders) {
    const std::string name = NameOf(Build(SampleContents(9)));
    struct Case {
        const char* what;
        const char* updateBase;
        const char* infoFile;
        const char* agent;
        const char* token;
    };
    const Case cases[] = {
        {"another agent", "http://updates", "app.info", "OtherAgent.exe", "T0K3N"},
        {"another update address", "http://elsewhere", "app.info", "AppAgent.exe", "T0K3N"},
        {"another information file", "http://updates", "other.info", "AppAgent.exe", "T0K3N"},
        {"another token", "http://updates", "app.info", "AppAgent.exe", "0THER"},
    };
    for (const Case& c : cases) {
        PackageContents contents = SampleContents(9);
        contents.packageInfo =
            PackageInformation(c.updateBase, c.infoFile, c.agent, c.token, false, 9);
        const std::string other = NameOf(Build(contents));
        EXPECT_FALSE(other.empty()) << c.what;
        EXPECT_NE(other, name) << c.what;
    }
    // No agent: no pending base.
    PackageContents contents = SampleContents(9);
    contents.packageInfo = PackageInformation("http://updates", "app.info", " ", "T0K3N", false, 9);
    EXPECT_EQ(NameOf(Build(contents)), "");
}

}  // namespace
}  // namespace pd
