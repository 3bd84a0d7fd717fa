// Signed updates end to end: version 1 is installed from a package whose agent
// carries the publisher's public key (packbuilder build --update-key), and
// version 2 is published with packbuilder publish --sign. A correctly signed
// update installs; a publication changed after signing, unsigned or signed
// with another key is refused before anything is asked, closed or installed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <ctime>

#include "packlauncher/update/update_rules.h"
#include "tools/packbuilder/sign_information.h"
#include "update_e2e_fixture_win.h"

namespace pd::e2e {
namespace {

class SignedUpdate : public AgentUpdate {
protected:
    // The two key pairs are made once per run, so that the agents (and their
    // packages) of every scenario are the same and can be shared.
    void SetUp() override {
        AgentUpdate::SetUp();
        if (HasFatalFailure()) return;
        for (const std::string& name :
             {std::string("publisher"), std::string("stranger"), std::string("next")}) {
            const std::string shared = SharedBuilds::Get().File(name);
            std::string log;
            if (!FileExists(shared + ".private")) {
                ASSERT_TRUE(RunPackbuilder("keygen --out \"" + shared + "\"", &log)) << log;
            }
            for (const char* part : {".private", ".public"}) {
                ASSERT_TRUE(
                    CopyFileA((shared + part).c_str(), (work_.File(name) + part).c_str(), FALSE));
            }
        }
    }

    // Version 1 with an agent that accepts only updates signed by the publisher.
    void InstallSigned(int32_t probeInterval = 2) {
        InstallVersion1("", probeInterval, KeyOption());
        firstApp_ = ProcessesOf(app_).front();
    }

    // Version 2 (whose agent carries the same key) signed with `key`.
    // A stranger's key is not the one the package carries: packbuilder signs
    // only when told that this is meant.
    void PublishSigned(const std::string& options, const std::string& key,
                       const std::string& folder = "") {
        const std::string change = key == publisher_ ? "" : " --allow-key-change";
        PublishVersion2(options + " --sign \"" + key + ".private\"" + change, kTestToken,
                        KeyOption(), folder);
    }

    std::string KeyOption() const { return "--update-key \"" + publisher_ + ".public\""; }

    // Nothing was asked, shut down or installed, and nothing of the download is left.
    void ExpectNothingHappened() {
        EXPECT_EQ(ProcessesOf(app_), std::vector<DWORD>{firstApp_});
        EXPECT_EQ(LinesOf(installed_ + "\\starts.log").size(), 1u);
        EXPECT_EQ(InstalledVersion(), "1");
        EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "1");
        EXPECT_EQ(AgentLog().find("Shut Down Process()"), std::string::npos) << AgentLog();
        for (const std::string& name : FilesBelow(installed_)) {
            EXPECT_EQ(name.find("Setup2.exe"), std::string::npos) << name;
        }
    }

    std::string publisher_ = work_.File("publisher");
    std::string stranger_ = work_.File("stranger");
    std::string next_ = work_.File("next");
    DWORD firstApp_ = 0;
};

TEST_F(SignedUpdate, CorrectlySignedUpdateInstalls) {
    InstallSigned();
    PublishSigned("--shutdown terminate --restart", publisher_);
    StartAgent();
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 90000)) << AgentLog();
    EXPECT_NE(AgentLog().find("UpdateKey=embedded"), std::string::npos);
    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "2");
    EXPECT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
    EXPECT_EQ(AgentLog().find("Signature check failed"), std::string::npos) << AgentLog();
}

// Who signs the publication.
// kPublisherKeyless: the publisher signs (told --end-signed-updates) a package
// whose agent carries no key.
enum class Signer { kPublisher, kStranger, kNobody, kPublisherKeyless };

// Signs the information file again with the publisher's key as packbuilder
// would not: expired, or without KeyChange=1 for a package that drops the key.
void ResignAsPublisher(const std::string& info, const std::string& package, int64_t expiresUtc) {
    std::string privateKey, error;
    ASSERT_TRUE(
        ReadPrivateKeyFile(SharedBuilds::Get().File("publisher") + ".private", &privateKey, &error))
        << error;
    SigningChoices choices;
    choices.sequence = static_cast<uint64_t>(time(nullptr));
    choices.expiresUtc = expiresUtc;
    choices.product = {kTestToken, "sample.info"};
    ASSERT_TRUE(SignInformationFile(info, package, privateKey, choices, &error)) << error;
}

// Publications broken after (or instead of) signing, and an installed agent
// whose key was damaged.
struct Tampering {
    const char* name;
    const char* reason;    // the agent log's reason
    const char* doneLine;  // the agent log line that ends the attempt
    Signer signer;
    void (*tweak)(const std::string& infoFile, const std::string& package,
                  const std::string& installedAgent);
};

// One digit of the key in the agent's package made a blank: the element is
// still there, but holds no valid key.
void DamageAgentKey(const std::string&, const std::string&, const std::string& agent) {
    std::string bytes = ReadWholeFile(agent);
    size_t digits = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
        digits = isxdigit(static_cast<unsigned char>(bytes[at])) ? digits + 1 : 0;
        if (digits == 128 && at + 1 < bytes.size() && bytes[at + 1] == '|') {
            bytes[at] = ' ';
            WriteFileBytes(agent, bytes);
            return;
        }
    }
    FAIL() << "no update key in " << agent;
}

class SignedRefusal : public SignedUpdate, public ::testing::WithParamInterface<Tampering> {};

TEST_P(SignedRefusal, NothingIsShutDownOrInstalled) {
    const Tampering& tampering = GetParam();
    InstallSigned();
    if (tampering.signer == Signer::kNobody) {
        PublishVersion2("--shutdown terminate --restart", kTestToken, KeyOption());
    } else if (tampering.signer == Signer::kPublisherKeyless) {
        PublishVersion2("--shutdown terminate --restart --end-signed-updates --sign \"" +
                            publisher_ + ".private\"",
                        kTestToken, "");
    } else {
        PublishSigned("--shutdown terminate --restart",
                      tampering.signer == Signer::kStranger ? stranger_ : publisher_);
    }
    if (tampering.tweak != nullptr) {
        tampering.tweak(updates_ + "\\sample.info", updates_ + "\\Setup2.exe",
                        installed_ + "\\SampleUpdate.exe");
    }
    StartAgent();
    ASSERT_TRUE(
        AgentLogHas(std::string("ERROR: Signature check failed: ") + tampering.reason, 60000))
        << AgentLog();
    ASSERT_TRUE(AgentLogHas(tampering.doneLine, 20000)) << AgentLog();
    // A key that is there is never mistaken for none.
    EXPECT_NE(AgentLog().find("UpdateKey=embedded"), std::string::npos) << AgentLog();
    EXPECT_EQ(FindWindowA("ZyMsgBox", nullptr), nullptr);  // not asked for: no box
    ExpectNothingHappened();
}

constexpr char kInfoRefused[] = "GetOkToPerformAU = 0 - Error downloading .INFO file";
constexpr char kNotCarried[] =
    "the update information is signed with a key this agent does not carry";
constexpr char kNoMatch[] =
    "the signature of the update information does not match its contents, this product and the "
    "agent's key";

INSTANTIATE_TEST_SUITE_P(
    Publications, SignedRefusal,
    ::testing::Values(
        Tampering{"PackageChangedAfterSigning", "the SHA-256 of",
                  "PerformAutoUpdate() - END    Result=FALSE", Signer::kPublisher,
                  [](const std::string&, const std::string& package, const std::string&) {
                      // One byte in the middle: same size, same token.
                      std::string bytes = ReadWholeFile(package);
                      bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
                      WriteFileBytes(package, bytes);
                  }},
        Tampering{"RunningProcessChanged", kNoMatch, kInfoRefused, Signer::kPublisher,
                  [](const std::string& info, const std::string&, const std::string&) {
                      WritePrivateProfileStringA("NewSetup", "RunningProcess",
                                                 "C:\\windows\\system32\\notepad.exe",
                                                 info.c_str());
                  }},
        Tampering{"SignatureRemoved", "the update information is not signed", kInfoRefused,
                  Signer::kPublisher,
                  [](const std::string& info, const std::string&, const std::string&) {
                      WritePrivateProfileStringA("Signature", nullptr, nullptr, info.c_str());
                  }},
        Tampering{"SignedWithAnotherKey", kNotCarried, kInfoRefused, Signer::kStranger, nullptr},
        // The installation already accepted a later publication: this one is a
        // replay of an older one.
        Tampering{"OlderSequenceReplayed", "the update information has sequence ", kInfoRefused,
                  Signer::kPublisher,
                  [](const std::string&, const std::string&, const std::string& agent) {
                      const std::string original =
                          agent.substr(0, agent.find_last_of('\\')) + "\\sample.original";
                      WritePrivateProfileStringA("OriginalSetup", "SignedSequence", "99999999999",
                                                 original.c_str());
                  }},
        // Signed for another information file name of the same publisher (another
        // product or channel): copied over this product's file.
        Tampering{
            "AnotherProductsPublication", kNoMatch, kInfoRefused, Signer::kPublisher,
            [](const std::string& info, const std::string& package, const std::string&) {
                const std::string beta = info.substr(0, info.find_last_of('\\')) + "\\beta.info";
                std::string log;
                CopyFileA(info.c_str(), beta.c_str(), FALSE);
                ASSERT_TRUE(RunPackbuilder("sign --key \"" + SharedBuilds::Get().File("publisher") +
                                               ".private\" \"" + beta + "\" \"" + package + "\"",
                                           &log))
                    << log;
                CopyFileA(beta.c_str(), info.c_str(), FALSE);
            }},
        Tampering{"ExpiredPublication", "the update information expired on ", kInfoRefused,
                  Signer::kPublisher,
                  [](const std::string& info, const std::string& package, const std::string&) {
                      ResignAsPublisher(info, package, time(nullptr) - 60);
                  }},
        Tampering{"PackageDropsTheSigningKey",
                  "the update's package does not carry the key its publication was signed with",
                  "PerformAutoUpdate() - END    Result=FALSE", Signer::kPublisherKeyless,
                  [](const std::string& info, const std::string& package, const std::string&) {
                      ResignAsPublisher(info, package, time(nullptr) + 86400);
                  }},
        // Unsigned, to an agent whose key lost a digit.
        Tampering{"DamagedKeyInTheAgent", "the update key of this agent is not valid", kInfoRefused,
                  Signer::kNobody, &DamageAgentKey}),
    [](const ::testing::TestParamInfo<Tampering>& info) { return std::string(info.param.name); });

// While the install question waits, another process of the user tries to
// swap the checked package for an unsigned one of the same token and to
// rewrite the information file: the package is held open (the swap fails) and
// the agent acts on the bytes it checked (the rewrite has no effect).
TEST_F(SignedUpdate, FilesSwappedWhileTheQuestionWaitsChangeNothing) {
    InstallSigned();
    PublishSigned("--shutdown terminate --restart --confirm-install", publisher_);
    // An unsigned package of the same token, as a local writer would have it.
    const std::string forged = work_.File("forged.exe");
    ASSERT_TRUE(CopyFileA(work_.File("Setup1.exe").c_str(), forged.c_str(), FALSE) ||
                CopyFileA((updates_ + "\\Setup2.exe").c_str(), forged.c_str(), FALSE));
    StartAgent();
    const StubBox box = WaitForStubBox(60000);
    ASSERT_NE(box.window, nullptr) << AgentLog();
    EXPECT_NE(box.text.find("Install the update of Sample App now?"), std::string::npos);
    const std::string downloaded = installed_ + "\\Setup2.exe";
    std::string forgedBytes = ReadWholeFile(forged) + "forged";
    EXPECT_FALSE(WriteFileBytes(downloaded, forgedBytes)) << "the package was not held";
    EXPECT_FALSE(DeleteFileA(downloaded.c_str()));
    EXPECT_FALSE(MoveFileExA(forged.c_str(), downloaded.c_str(), MOVEFILE_REPLACE_EXISTING));
    const std::string info = installed_ + "\\sample.info";
    WritePrivateProfileStringA("NewSetup", "RunningProcess", "C:\\windows\\notepad.exe",
                               info.c_str());
    WritePrivateProfileStringA("NewSetup", "VersionNew", "77", info.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, info.c_str());
    EXPECT_TRUE(PressBoxButton(box, "Yes"));
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 90000)) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "VersionOriginal"), "2");
    // The checked program was closed and started again.
    EXPECT_TRUE(WaitFor([&] { return LinesOf(installed_ + "\\starts.log").size() == 2; }, 20000));
}

// A phased rollout over 7 days, this installation in the group due in three
// days: the agent logs the day and does nothing (no refusal); a check the user
// asks for takes the update at once.
TEST_F(SignedUpdate, PhasedRolloutWaitsForTheGroupsDayButNotForCheckNow) {
    InstallSigned();
    std::string id;
    for (int32_t i = 0; id.empty(); ++i) {
        if (RolloutGroup("e2e-" + std::to_string(i)) == 3) id = "e2e-" + std::to_string(i);
    }
    WritePrivateProfileStringA("OriginalSetup", "InstallId", id.c_str(), original_.c_str());
    PublishSigned("--shutdown terminate --restart --rollout-days 7", publisher_);
    StartAgent();
    ASSERT_TRUE(AgentLogHas("Rollout: group 4 of 7 takes version 2 from ", 60000)) << AgentLog();
    EXPECT_NE(AgentLog().find(" on; waiting"), std::string::npos);
    EXPECT_EQ(AgentLog().find("ERROR"), std::string::npos) << AgentLog();
    ExpectNothingHappened();
    CheckNow();
    Answer("Confirm", {"Check for updates of Sample App now?"}, "Yes");
    Answer("Confirm", {"Sample App has been updated."}, "Yes");
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 90000)) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "2");
    // The update keeps the installation's id.
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "InstallId"), id);
}

// Key rotation: version 2's agent carries the old and the new key and is
// signed with the old one; version 3 is signed with the new key and its agent
// carries the new and the next key. The agent of version 2 takes a publication
// signed with its second key.
TEST_F(SignedUpdate, KeyRotationInThreeSteps) {
    InstallSigned();
    const std::string both = KeyOption() + " --update-key \"" + next_ + ".public\"";
    PublishVersion2(
        "--shutdown terminate --restart --sequence 100 --sign \"" + publisher_ + ".private\"",
        kTestToken, both);
    StartAgent();
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 90000)) << AgentLog();
    ASSERT_EQ(InstalledVersion(), "2");
    // Steps 2 and 3: signed with the new key, for agents with the new and the next.
    MakeSampleApp(work_.File("v3"), 3);
    const std::string package = updates_ + "\\Setup3.exe";
    const std::string stranger = " --update-key \"" + stranger_ + ".public\"";
    BuildPackage(package, work_.File("v3"), 3, kTestToken,
                 "--update-key \"" + next_ + ".public\"" + stranger);
    std::string log;
    ASSERT_TRUE(RunPackbuilder(
        "publish --out \"" + updates_ + "\\sample.info\" --package \"" + package +
            "\" --version 3 --url " + base_ + " --running-process \"" + app_ +
            "\" --shutdown terminate --restart --sequence 200 --sign \"" + next_ + ".private\"",
        &log))
        << log;
    ASSERT_TRUE(WaitFor(
        [&] { return IniValue(original_, "OriginalSetup", "VersionOriginal") == "3"; }, 90000))
        << AgentLog();
    EXPECT_EQ(InstalledVersion(), "3");
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "SignedSequence"), "200");
    EXPECT_EQ(AgentLog().find("Signature check failed"), std::string::npos) << AgentLog();
}

// A publication whose [Signature] section goes on for 100,000 lines (889 KB)
// is refused by the information file's size cap as soon as the server
// announces it; one of made-up keys that fits under the cap is refused at its
// first strange line. Either way within moments of the download.
TEST_F(SignedUpdate, AHugeSignatureSectionIsRefusedQuickly) {
    InstallSigned();
    PublishSigned("--shutdown terminate --restart", publisher_);
    const std::string info = updates_ + "\\sample.info";
    const std::string signedText = ReadWholeFile(info);
    const auto withJunkKeys = [&](int32_t lines) {
        std::string text = signedText.substr(0, signedText.find("[Signature]")) + "[Signature]\r\n";
        for (int32_t i = 1; i <= lines; ++i) text += "k" + std::to_string(i) + "=\r\n";
        return text;
    };
    const auto refusedWithin = [&](const std::string& line) {
        const ULONGLONG start = GetTickCount64();
        const bool found = AgentLogHas(line, 30000);
        return found ? GetTickCount64() - start : ~0ull;
    };

    ASSERT_TRUE(WriteFileBytes(info, withJunkKeys(100000)));
    StartAgent();
    ASSERT_TRUE(AgentLogHas("Download END:   ", 60000)) << AgentLog();
    const ULONGLONG capMs = refusedWithin("at most 65536 expected)");
    std::printf("the 100,000-line section refused %llu ms after its download\n",
                static_cast<unsigned long long>(capMs));
    EXPECT_LT(capMs, 5000u) << AgentLog();

    // 6,000 lines: about 50 KB, read by the section reader.
    ASSERT_TRUE(WriteFileBytes(info, withJunkKeys(6000)));
    const ULONGLONG parsedMs = refusedWithin(
        "ERROR: Signature check failed: the signature of the update information is malformed");
    EXPECT_LT(parsedMs, 30000u) << AgentLog();
    ASSERT_TRUE(AgentLogHas(kInfoRefused, 10000)) << AgentLog();
    ExpectNothingHappened();
}

// Another spelling of the current publication (Sequence=0100 for 100, a key
// in lower case), served while the package cannot be had: the agent takes it
// as the same publication, and the honest file installs afterwards.
TEST_F(SignedUpdate, TheHonestFileInstallsAfterAnotherSpellingOfIt) {
    InstallSigned();
    PublishSigned("--shutdown terminate --restart --sequence 100", publisher_);
    const std::string info = updates_ + "\\sample.info";
    const std::string package = updates_ + "\\Setup2.exe";
    const std::string honest = ReadWholeFile(info);
    const std::string packageBytes = ReadWholeFile(package);
    std::string variant = honest;
    variant.replace(variant.find("Sequence=100"), 12, "Sequence=0100");
    variant.replace(variant.find("KeyId="), 6, "keyid=");
    ASSERT_TRUE(WriteFileBytes(info, variant));
    ASSERT_TRUE(DeleteFileA(package.c_str()));
    StartAgent();
    // Taken (its signature verifies), but the package is not there.
    ASSERT_TRUE(AgentLogHas("GetOkToPerformAU = 5", 60000)) << AgentLog();
    EXPECT_EQ(IniValue(original_, "OriginalSetup", "SignedSequence"), "100");
    // The honest file first, then its package.
    ASSERT_TRUE(WriteFileBytes(info, honest));
    ASSERT_TRUE(WriteFileBytes(package, packageBytes));
    ASSERT_TRUE(AgentLogHas("PerformAutoUpdate() - END    Result=TRUE", 90000)) << AgentLog();
    EXPECT_EQ(InstalledVersion(), "2");
    EXPECT_EQ(AgentLog().find("(a replay)"), std::string::npos) << AgentLog();
    EXPECT_EQ(AgentLog().find("Signature check failed"), std::string::npos) << AgentLog();
}

// Asked for by the user, a refusal is said in a box.
TEST_F(SignedUpdate, CheckNowTellsTheUserWhyTheUpdateWasRefused) {
    InstallSigned(-1);  // the agent never probes on its own
    const std::string folder = work_.File("pub");
    CreateDirectoryA(folder.c_str(), nullptr);
    PublishSigned("--shutdown terminate --restart", stranger_, folder);
    TestModeOn(folder);
    StartAgent();
    CheckNow();
    Answer("Confirm", {"Check for updates of Sample App now?"}, "Yes");
    Answer("Error", {"Signature check failed: ", kNotCarried}, "OK");
    EXPECT_TRUE(AgentLogHas(kInfoRefused, 10000)) << AgentLog();
    ExpectNothingHappened();
}

}  // namespace
}  // namespace pd::e2e
