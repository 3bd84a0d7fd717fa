// The agent's delta decision: a signed publication's delta from the kept base
// is tried first; whatever keeps it from serving, the full package installs in
// the same probe, the user sees the same, and the state recorded is a full
// install's. A delta that failed is not tried again for that version.
#include "packlauncher/signing/sha256.h"
#include "packlauncher/signing/update_signature.h"
#include "update_test_fixture.h"

namespace pd {
namespace {

const std::string kKey(128, 'a');
const std::string kBase(64, 'b');
const std::string kFileSet(64, 'f');
constexpr char kDeltaName[] = "app_v2.from-bbbb.delta";
constexpr char kDeltaUrl[] = "http://srv/pub/app_v2.from-bbbb.delta";
constexpr char kLocalDelta[] = "C:\\App\\app_v2.from-bbbb.delta";

class DeltaUpdate : public UpdateAgentTest {
protected:
    void SetUp() override {
        UpdateAgentTest::SetUp();
        verifier_.signature.present = true;
        verifier_.signature.keyId = KeyIdOf(kKey);
        verifier_.signature.sequence = 1;
        verifier_.signature.expiresUtc = 1'900'000'000;
        verifier_.signature.publicationSha256 = std::string(64, 'c');
        verifier_.signedSha = std::string(64, 'e');  // the new package's
        host_.keys[package_] = kKey;
        host_.keptBase = kBase;
        host_.server[kDeltaUrl] = delta_;
        host_.rebuildAnswers[delta_] = "";
        List(kBase + "," + kDeltaName + "," + std::to_string(delta_.size()) + "," +
             std::string(64, 'd') + "," + kFileSet);
    }
    void List(const std::string& line) { Publish("[Deltas]\nDelta1=" + line); }
    bool FullPackageInstalled() const {
        return Happened(std::string("download ") + kPackageUrl) &&
               IndexOf(std::string("engine ") + kLocalPackage) >= 0;
    }
    bool DeltaInstalled() const {
        return IndexOf("engine of the rebuilt set") >= 0 &&
               !Happened(std::string("download ") + kPackageUrl);
    }
    bool LoggedPart(const std::string& part) const {
        for (const std::string& line : host_.logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    const std::string delta_ = std::string(300, 'D');
};

TEST_F(DeltaUpdate, TheDeltaFromTheKeptBaseInstallsAndRecordsWhatAFullInstallRecords) {
    ProbeNow();
    EXPECT_TRUE(DeltaInstalled()) << Events();
    const int32_t rebuild = IndexOf("rebuild ");
    ASSERT_GE(rebuild, 0) << Events();
    // Held while rebuilt, against the signed hash, for the signed package.
    EXPECT_EQ(host_.events[static_cast<size_t>(rebuild)],
              std::string("rebuild ") + kLocalDelta + " from bbbb to eeee 5000");
    EXPECT_EQ(verifier_.fileCheckedAgainst, std::string(64, 'd'));
    EXPECT_LT(rebuild, IndexOf(std::string("close ") + kProgram));  // rebuilt before the program closes
    ASSERT_EQ(host_.downloadOptions.size(), 2u);  // the information file, the delta
    EXPECT_EQ(host_.downloadOptions[1].resumeFile,
              "C:\\App\\~download\\deltas\\" + std::string(64, 'd') + ".part");
    EXPECT_EQ(host_.downloadOptions[1].limits.maxBytes, LimitsForSize(delta_.size(), 0).maxBytes);
    EXPECT_EQ(host_.engineInfo, host_.server[kInfoUrl]);
    EXPECT_FALSE(host_.files.count(kLocalDelta));
    EXPECT_TRUE(host_.held.empty());
    EXPECT_EQ(original_.VersionOriginal(), 2);
    EXPECT_EQ(host_.keptBase, std::string(64, 'e'));  // as after the full package
    EXPECT_EQ(original_.DeltaFailedVersion(), 0);
}

enum class Obstacle { NoBase, OtherBase, Malformed, NotFound, Cut, OtherSize, WrongRebuild, NoDisk };

struct FallbackCase {
    const char* name;
    Obstacle obstacle;
    const char* logged;
    bool tried;  // a delta was downloaded and failed: remembered for the version
};

class DeltaFallback : public DeltaUpdate, public ::testing::WithParamInterface<FallbackCase> {
protected:
    void Arrange(Obstacle obstacle) {
        switch (obstacle) {
            case Obstacle::NoBase: host_.keptBase.clear(); break;
            case Obstacle::OtherBase: host_.keptBase = std::string(64, '9'); break;
            case Obstacle::Malformed: List(kBase + ",x.delta,12"); break;
            case Obstacle::NotFound: host_.server.erase(kDeltaUrl); break;
            case Obstacle::Cut: host_.cutDownloadOf = kDeltaUrl; break;
            case Obstacle::OtherSize: host_.server[kDeltaUrl] += "x"; break;
            case Obstacle::WrongRebuild: host_.rebuildAnswers[delta_] = "a rebuilt file is wrong"; break;
            case Obstacle::NoDisk: host_.rebuildAnswers[delta_] = "too little disk space"; break;
        }
    }
};

TEST_P(DeltaFallback, TheFullPackageInstallsInTheSameProbe) {
    Arrange(GetParam().obstacle);
    ProbeNow();
    EXPECT_TRUE(FullPackageInstalled()) << Events();
    EXPECT_EQ(IndexOf("engine of the rebuilt set"), -1) << Events();
    EXPECT_TRUE(LoggedPart(GetParam().logged)) << Events();
    EXPECT_TRUE(LoggedPart("the full package is used")) << Events();
    // Nothing shown beyond what a full update shows.
    EXPECT_EQ(IndexOf("error: "), -1) << Events();
    EXPECT_EQ(original_.VersionOriginal(), 2);
    EXPECT_EQ(host_.keptBase, std::string(64, 'e'));
    EXPECT_EQ(original_.DeltaFailedVersion(), GetParam().tried ? 2 : 0);
    EXPECT_FALSE(host_.files.count(kLocalDelta)) << Events();
    EXPECT_TRUE(host_.held.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryReason, DeltaFallback,
    ::testing::Values(
        FallbackCase{"NoKeptBase", Obstacle::NoBase, "no installed package is kept", false},
        FallbackCase{"KeptBaseOfAnotherHash", Obstacle::OtherBase,
                     "none is made from the kept package", false},
        FallbackCase{"MalformedLine", Obstacle::Malformed, "malformed", false},
        FallbackCase{"DeltaAnswers404", Obstacle::NotFound, "404", true},
        // Cut short: tried again (resumed) at the next probe.
        FallbackCase{"TransferCutShort", Obstacle::Cut, "to go on at the next check", false},
        FallbackCase{"DeltaOfAnotherSize", Obstacle::OtherSize, "bytes: refused", true},
        FallbackCase{"PatchRebuildsOtherBytes", Obstacle::WrongRebuild, "a rebuilt file is wrong",
                     true},
        FallbackCase{"TooLittleDisk", Obstacle::NoDisk, "too little disk space", true}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

TEST_F(DeltaUpdate, AFailedDeltaIsNotTriedAgainForThatVersionButIsForTheNext) {
    host_.rebuildAnswers[delta_] = "a rebuilt file is wrong";
    host_.engineConfirms = false;  // the full install fails too: version 2 is offered again
    ProbeNow();
    EXPECT_TRUE(Happened(std::string("download ") + kDeltaUrl)) << Events();
    ASSERT_EQ(original_.VersionOriginal(), 1);

    host_.events.clear();
    host_.rebuildAnswers[delta_] = "";
    host_.engineConfirms = true;
    original_.SetStamp(5);  // the same publication is taken again
    ProbeNow();
    EXPECT_FALSE(Happened(std::string("download ") + kDeltaUrl)) << Events();
    EXPECT_TRUE(FullPackageInstalled()) << Events();
    EXPECT_TRUE(LoggedPart("the delta to version 2 failed before")) << Events();

    // Version 3 lists a delta again: it is tried.
    host_.events.clear();
    host_.keptBase = kBase;
    Publish("VersionNew=3\nStamp=7\n[Deltas]\nDelta1=" + kBase + "," + kDeltaName + "," +
            std::to_string(delta_.size()) + "," + std::string(64, 'd') + "," + kFileSet);
    verifier_.signature.sequence = 2;
    verifier_.signature.publicationSha256 = std::string(64, '3');
    ProbeNow();
    EXPECT_TRUE(DeltaInstalled()) << Events();
    EXPECT_EQ(original_.VersionOriginal(), 3);
}

TEST_F(DeltaUpdate, AnUnsignedPublicationOrADeclinedInstallRunsNoDelta) {
    verifier_.signature.present = false;
    ProbeNow();
    EXPECT_FALSE(Happened(std::string("download ") + kDeltaUrl)) << Events();
    EXPECT_TRUE(FullPackageInstalled()) << Events();
}

TEST_F(DeltaUpdate, ADeclinedInstallDropsTheRebuiltSet) {
    Publish("RequestConfirmationBeforeInstall=1\n[Deltas]\nDelta1=" + kBase + "," + kDeltaName +
            "," + std::to_string(delta_.size()) + "," + std::string(64, 'd') + "," + kFileSet);
    host_.answers = {false};
    ProbeNow();
    EXPECT_TRUE(Happened("drop the rebuilt set")) << Events();
    EXPECT_EQ(IndexOf("engine"), -1) << Events();
    EXPECT_EQ(original_.VersionOriginal(), 1);
}

}  // namespace
}  // namespace pd
