// The agent acts only on what it checked: the information file's bytes as
// verified (not the file on disk later), the package held open from before
// its checks until the engine is done, and for signed publications their
// expiry, sequence and signing key.
#include "packlauncher/signing/sha256.h"
#include "packlauncher/signing/update_signature.h"
#include "update_test_fixture.h"

namespace pd {
namespace {

constexpr char kInfoPath[] = "C:\\App\\app.info";
const std::string kKeyA(128, 'a');
const std::string kKeyB(128, 'b');

class CheckedPublication : public UpdateAgentTest {
protected:
    void SetUp() override {
        UpdateAgentTest::SetUp();
        Publish("RequestConfirmationBeforeInstall=1");
        host_.keys[package_] = kKeyA;
    }
    // The verifier reports a signed publication of `sequence`, signed with key A.
    void Signed(uint64_t sequence, int64_t expires = 1'900'000'000, bool keyChange = false) {
        verifier_.signature.present = true;
        verifier_.signature.keyId = KeyIdOf(kKeyA);
        verifier_.signature.sequence = sequence;
        verifier_.signature.expiresUtc = expires;
        verifier_.signature.keyChange = keyChange;
        verifier_.signature.publicationSha256 = kPublication;
    }
    const std::string kPublication = std::string(63, 'c') + "1";
    bool Installed() const { return IndexOf("engine ") >= 0; }
};

TEST_F(CheckedPublication, InformationRewrittenAfterTheCheckChangesNothing) {
    const std::string checked = host_.server[kInfoUrl];
    host_.whileAsking = [this] {
        // Another process of the user rewrites the local copy while the
        // install question waits.
        host_.files[kInfoPath] =
            "[NewSetup]\nRunningProcess=C:\\Windows\\evil.exe\nVersionNew=99\n"
            "ShutDownMethod=Using Terminate Process\nRestartProcess=1\n";
        host_.running.insert("C:\\Windows\\evil.exe");
    };
    ProbeNow();
    EXPECT_EQ(verifier_.infoChecked, checked);
    EXPECT_TRUE(Happened(std::string("close ") + kProgram)) << Events();
    EXPECT_EQ(IndexOf("terminate"), -1) << Events();
    EXPECT_EQ(IndexOf("start C:\\Windows\\evil.exe"), -1) << Events();
    EXPECT_EQ(host_.engineInfo, checked);  // the engine's copy is the checked bytes
    EXPECT_EQ(original_.VersionOriginal(), 2);
}

TEST_F(CheckedPublication, PackageIsHeldFromItsChecksUntilTheEngineIsDone) {
    ProbeNow();
    const int32_t engine = IndexOf("engine ");
    ASSERT_GE(engine, 0) << Events();
    EXPECT_EQ(host_.events[static_cast<size_t>(engine)].find("(not held!)"), std::string::npos)
        << Events();
    EXPECT_TRUE(host_.held.empty());  // released again: the package was deleted
    EXPECT_TRUE(Happened(std::string("delete ") + kLocalPackage)) << Events();
}

TEST_F(CheckedPublication, DeclinedInstallReleasesAndDeletesThePackage) {
    host_.answers = {false};
    ProbeNow();
    EXPECT_FALSE(Installed());
    EXPECT_TRUE(host_.held.empty());
    EXPECT_TRUE(Happened(std::string("delete ") + kLocalPackage)) << Events();
}

TEST_F(CheckedPublication, SignedFreshness) {
    const struct {
        const char* name;
        uint64_t lastSequence;
        bool sameFileAsLast;
        int64_t expires;
        bool installs;
        const char* reason;
    } cases[] = {
        {"newer", 10, false, 1'900'000'000, true, ""},
        {"same file again", 11, true, 1'900'000'000, true, ""},
        {"older sequence", 12, false, 1'900'000'000, false, "not above the 12 already accepted"},
        {"equal sequence, other file", 11, false, 1'900'000'000, false,
         "has sequence 11, not above the 11"},
        {"expired", 10, false, 1'800'000'000, false, "expired on 2027-01-15T08:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host_.events.clear();
        host_.logs.clear();
        // An installation from before kept the SHA-256 of the whole file.
        ASSERT_TRUE(original_.SetSignedPublication(
            {c.lastSequence,
             c.sameFileAsLast ? ToHex(Sha256Of(host_.server[kInfoUrl])) : std::string(64, '0'),
             0}));
        Signed(11, c.expires);
        ProbeNow();
        EXPECT_EQ(Installed(), c.installs) << Events();
        SignedPublicationState kept;
        ASSERT_TRUE(original_.ReadSignedPublication(&kept));
        if (c.installs) {
            EXPECT_EQ(kept.sequence, 11u);
            EXPECT_EQ(kept.publicationSha256, kPublication);
            EXPECT_EQ(kept.expiresUtc, c.expires);
        } else {
            EXPECT_EQ(kept.sequence, c.lastSequence);
            EXPECT_EQ(IndexOf("close"), -1) << Events();
            EXPECT_FALSE(host_.FileExists(kInfoPath));
            bool logged = false;
            for (const std::string& line : host_.logs) {
                if (line.rfind("ERROR: Signature check failed: ", 0) == 0 &&
                    line.find(c.reason) != std::string::npos) {
                    logged = true;
                }
            }
            EXPECT_TRUE(logged) << Events();
        }
        original_.SetVersionOriginal(1);
        original_.SetStamp(5);
    }
}

TEST_F(CheckedPublication, SignedUpdateMustKeepItsSigningKey) {
    const struct {
        const char* name;
        std::string packageKeys;
        bool keyChange;
        bool installs;
    } cases[] = {
        {"same key", kKeyA, false, true},
        {"rotated: old and new", kKeyB + "," + kKeyA, false, true},
        {"no key", "", false, false},
        {"another key", kKeyB, false, false},
        {"damaged key element", kKeyA.substr(1), false, false},
        {"another key, said so", kKeyB, true, true},
        {"no key, said so", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        host_.events.clear();
        host_.logs.clear();
        host_.keys[package_] = c.packageKeys;
        Signed(20 + static_cast<uint64_t>(&c - cases), 1'900'000'000, c.keyChange);
        ProbeNow();
        EXPECT_EQ(Installed(), c.installs) << Events();
        if (!c.installs) {
            EXPECT_EQ(IndexOf("close"), -1) << Events();
            EXPECT_TRUE(Happened(std::string("delete ") + kLocalPackage)) << Events();
            EXPECT_EQ(original_.VersionOriginal(), 1);
        }
        original_.SetVersionOriginal(1);
        original_.SetStamp(5);
    }
}

}  // namespace
}  // namespace pd
