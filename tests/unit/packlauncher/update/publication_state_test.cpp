// What the agent keeps of the publications it accepted, and what it does
// when that cannot be kept or has expired; the probe's time; the order of a
// package's checks.
#include <stdexcept>

#include "packlauncher/signing/sha256.h"
#include "packlauncher/signing/update_signature.h"
#include "update_test_fixture.h"

namespace pd {
namespace {

constexpr char kInfoPath[] = "C:\\App\\app.info";
const std::string kKeyA(128, 'a');
const std::string kPublication = std::string(63, 'd') + "7";

class PublicationState : public UpdateAgentTest {
protected:
    void SetUp() override {
        UpdateAgentTest::SetUp();
        host_.keys[package_] = kKeyA;
        Signed(11, host_.utcNow + 3600);
    }
    void Signed(uint64_t sequence, int64_t expires) {
        verifier_.signature.present = true;
        verifier_.signature.keyId = KeyIdOf(kKeyA);
        verifier_.signature.sequence = sequence;
        verifier_.signature.expiresUtc = expires;
        verifier_.signature.publicationSha256 = kPublication;
    }
    bool Installed() const { return IndexOf("engine ") >= 0; }
    bool LoggedPart(const std::string& part) const {
        for (const std::string& line : host_.logs) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // A timer tick as the agent's window runs it: an exception ends the tick.
    void CycleTick() {
        try {
            agent_.Tick();
        } catch (const std::exception&) {
            EndAgentTick(state_);
        }
    }
    void Clear() {
        host_.events.clear();
        host_.logs.clear();
    }
};

TEST_F(PublicationState, AFailedProbeWaitsItsIntervalLikeAnyOther) {
    const struct {
        const char* name;
        bool throws;
    } cases[] = {{"download throws", true}, {"nothing published", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Clear();
        original_.SetProbeSecondsInterval(60);
        original_.SetProbeSecondsLast(0);
        state_ = StubState();
        if (c.throws) {
            host_.throwingDownloadOf = kInfoUrl;
        } else {
            host_.server.erase(kInfoUrl);
        }
        for (int32_t tick = 0; tick < 10 && IndexOf("download ") < 0; ++tick) CycleTick();
        ASSERT_EQ(IndexOf("download "), 1) << Events();
        EXPECT_EQ(original_.ProbeSecondsLast(), host_.now);
        host_.events.clear();
        for (int32_t second = 1; second < 60; ++second) {
            host_.now += 1;
            CycleTick();
        }
        EXPECT_EQ(IndexOf("download "), -1) << Events();
        host_.now += 1;
        CycleTick();
        EXPECT_NE(IndexOf("download "), -1) << Events();
        host_.throwingDownloadOf.clear();
    }
}

// Another spelling of the current publication, served while the package
// cannot be had, is the same publication: the honest file installs after it.
TEST_F(PublicationState, TheHonestFileInstallsAfterAnotherSpellingOfIt) {
    const std::string honest = host_.server[kInfoUrl];
    host_.server[kInfoUrl] = honest + "; another spelling of the same signed publication\n";
    host_.server.erase(kPackageUrl);
    ProbeNow();
    EXPECT_FALSE(Installed()) << Events();
    SignedPublicationState kept;
    ASSERT_TRUE(original_.ReadSignedPublication(&kept));
    EXPECT_EQ(kept.sequence, 11u);
    EXPECT_EQ(kept.publicationSha256, kPublication);

    Clear();
    host_.server[kInfoUrl] = honest;
    host_.server[kPackageUrl] = package_;
    ProbeNow();
    EXPECT_TRUE(Installed()) << Events();

    // Another publication of the same sequence stays a replay.
    Clear();
    original_.SetVersionOriginal(1);
    verifier_.signature.publicationSha256 = std::string(64, 'e');
    ProbeNow();
    EXPECT_FALSE(Installed()) << Events();
    EXPECT_TRUE(LoggedPart("not above the 11 already accepted (a replay)")) << Events();
}

TEST_F(PublicationState, IsWrittenInOneWriteOrTheUpdateIsRefused) {
    const struct {
        const char* name;
        const char* sequence;  // written before, nullptr: none
        bool readOnly;
        bool installs;
        const char* reason;
    } cases[] = {
        {"new installation", nullptr, false, true, ""},
        {"kept", "10", false, true, ""},
        {"not a number", "1O", false, false, "is damaged"},
        {"past 64 bits", "99999999999999999999", false, false, "is damaged"},
        {"read-only file (last: it stays so)", "10", true, false,
         "cannot be written to C:\\App\\app.original"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Clear();
        if (c.sequence != nullptr) {
            store_.WriteString(OriginalPath(), "OriginalSetup", "SignedSequence", c.sequence);
        }
        if (c.readOnly) store_.SetReadOnly(OriginalPath());
        store_.sectionWrites = 0;
        ProbeNow();
        EXPECT_EQ(Installed(), c.installs) << Events();
        if (c.installs) {
            EXPECT_EQ(store_.sectionWrites, 1);
            SignedPublicationState kept;
            ASSERT_TRUE(original_.ReadSignedPublication(&kept));
            EXPECT_EQ(kept.sequence, 11u);
            EXPECT_EQ(kept.publicationSha256, kPublication);
            EXPECT_EQ(kept.expiresUtc, host_.utcNow + 3600);
        } else {
            EXPECT_TRUE(LoggedPart("ERROR: Signature check failed: ")) << Events();
            EXPECT_TRUE(LoggedPart(c.reason)) << Events();
            EXPECT_EQ(IndexOf("close "), -1) << Events();
            EXPECT_EQ(IndexOf("download " + std::string(kPackageUrl)), -1) << Events();
            EXPECT_FALSE(host_.FileExists(kInfoPath));
        }
    }
}

// A server that replays the last accepted file until it expires and then
// goes away: the agent says that updates have stopped.
TEST_F(PublicationState, AnExpiredPublicationIsToldOnceADayAndNeverQuietly) {
    const int64_t expires = host_.utcNow + 3600;
    ProbeNow();
    ASSERT_TRUE(Installed()) << Events();
    const auto told = [this] { return IndexOf("inform ") >= 0; };
    const auto probeAt = [&](int64_t utc) {
        Clear();
        host_.utcNow = utc;
        ProbeNow();
    };
    probeAt(expires - 1);  // the same publication, still valid
    EXPECT_FALSE(told()) << Events();
    EXPECT_FALSE(LoggedPart("expired on")) << Events();

    probeAt(expires);  // replayed after its expiry: refused, and said
    EXPECT_TRUE(LoggedPart("ERROR: Signature check failed: the update information expired"));
    EXPECT_TRUE(
        LoggedPart("ATTENTION: The last update information this program accepted "
                   "(sequence 11) expired on " +
                   UtcText(expires)))
        << Events();
    ASSERT_TRUE(told()) << Events();
    EXPECT_NE(host_.events[static_cast<size_t>(IndexOf("inform "))].find("receives no updates"),
              std::string::npos);

    host_.server.erase(kInfoUrl);  // and then the server is gone
    probeAt(expires + 86399);
    EXPECT_FALSE(told()) << Events();
    EXPECT_FALSE(LoggedPart("ATTENTION: ")) << Events();

    host_.quiet = true;
    probeAt(expires + 86400);
    EXPECT_FALSE(told()) << Events();
    EXPECT_TRUE(LoggedPart("ATTENTION: ")) << Events();

    host_.quiet = false;
    probeAt(expires + 2 * 86400);
    EXPECT_TRUE(told()) << Events();

    // A newer publication ends it.
    Signed(12, expires + 90 * 86400);
    Publish("VersionNew=3\nStamp=7");
    probeAt(expires + 3 * 86400);
    EXPECT_FALSE(told()) << Events();
    EXPECT_TRUE(Installed()) << Events();
}

TEST_F(PublicationState, APackageIsHashedBeforeItsTrailerIsRead) {
    verifier_.refuseFile = "the SHA-256 differs from the signed one";
    host_.trailerReads = 0;
    ProbeNow();
    EXPECT_FALSE(Installed()) << Events();
    EXPECT_EQ(host_.trailerReads, 0);
    EXPECT_TRUE(Happened(std::string("delete ") + kLocalPackage)) << Events();
}

TEST_F(PublicationState, APackageOfSeveralVolumesIsRefused) {
    host_.volumes.insert(package_);
    ProbeNow();
    EXPECT_FALSE(Installed()) << Events();
    EXPECT_TRUE(LoggedPart("several volumes")) << Events();
    EXPECT_EQ(IndexOf("close "), -1) << Events();
    EXPECT_TRUE(Happened(std::string("delete ") + kLocalPackage)) << Events();
}

TEST_F(PublicationState, TheEnginesInformationIsWrittenAndHeldThroughOneHandle) {
    ProbeNow();
    ASSERT_TRUE(Installed()) << Events();
    EXPECT_TRUE(Happened(std::string("write and hold ") + kInfoPath)) << Events();
    EXPECT_TRUE(host_.engineInfoHeld);
    EXPECT_EQ(host_.engineInfo, host_.server[kInfoUrl]);
    EXPECT_EQ(host_.held.count(kInfoPath), 0u);  // released once the engine is done
}

}  // namespace
}  // namespace pd
