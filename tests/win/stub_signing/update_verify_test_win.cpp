// The agent's checks of signed updates (CNG) under Wine, on the vectors
// signed with OpenSSL on Linux and on files signed here with CNG.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "packlauncher/signing/cng_win.h"
#include "packlauncher/signing/signed_update_verifier_win.h"
#include "packlauncher/signing/update_verify_win.h"
#include "tools/packbuilder/sign_information.h"

namespace pd {
namespace {

const std::string kVectors = PD_SIGNING_VECTORS;

std::string Vector(const std::string& name) { return kVectors + "/" + name; }

std::string PublicKey(const std::string& file) {
    std::string hex, error;
    EXPECT_TRUE(ReadPublicKeyFile(Vector(file), &hex, &error)) << error;
    return hex;
}

std::string PrivateKey(const std::string& file) {
    std::string hex, error;
    EXPECT_TRUE(ReadPrivateKeyFile(Vector(file), &hex, &error)) << error;
    return hex;
}

std::string ReadAll(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class UpdateVerify : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "pd_signing_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(folder_.c_str(), nullptr);
        info_ = folder_ + "\\app.info";
        package_ = folder_ + "\\update.pkg";
        ASSERT_TRUE(CopyFileA(Vector("signed_openssl.info").c_str(), info_.c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(Vector("update.pkg").c_str(), package_.c_str(), FALSE));
    }
    void TearDown() override {
        DeleteFileA(info_.c_str());
        DeleteFileA(package_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    // Both checks of the agent: the information file, then the package.
    bool Accepted(std::string* reason) {
        std::string hash;
        return VerifyUpdateInformation(info_, PublicKey("test.public"), &hash, reason) &&
               VerifyFileSha256(package_, hash, reason);
    }

    std::string folder_, info_, package_;
};

TEST(CngSha256, AgreesWithThePortableHash) {
    for (const std::string& text : {std::string(), std::string("abc"), std::string(100000, 'x')}) {
        Sha256Digest digest{};
        std::string reason;
        ASSERT_TRUE(CngSha256(text, &digest, &reason)) << reason;
        EXPECT_EQ(ToHex(digest), ToHex(Sha256Of(text)));
    }
}

TEST_F(UpdateVerify, AcceptsTheUpdateSignedWithOpenSsl) {
    std::string hash, reason;
    ASSERT_TRUE(VerifyUpdateInformation(info_, PublicKey("test.public"), &hash, &reason)) << reason;
    Sha256Digest digest{};
    ASSERT_TRUE(CngSha256File(package_, &digest, &reason)) << reason;
    EXPECT_EQ(hash, ToHex(digest));
    EXPECT_TRUE(VerifyFileSha256(package_, hash, &reason)) << reason;
}

TEST_F(UpdateVerify, RefusesChangedUnsignedAndStrangersUpdates) {
    const struct {
        const char* what;
        const char* section;
        const char* key;
        const char* value;  // nullptr: the key is deleted
    } edits[] = {
        {"running process changed", "NewSetup", "RunningProcess", "C:\\evil.exe"},
        {"shutdown method changed", "NewSetup", "ShutDownMethod", "Using Terminate Process"},
        {"a flag added", "NewSetup", "BackgroundUpdate", "1"},
        {"size removed", "NewSetup", "SizeOfUpdateFile", nullptr},
        {"inform address changed", "AutoInform", "DownloadURL_INFORM", "http://evil/"},
        {"signed hash changed", "Signature", "PackageSHA256",
         "0000000000000000000000000000000000000000000000000000000000000000"},
        {"signature malformed", "Signature", "Value", "00"},
        {"signature removed", "Signature", nullptr, nullptr},
    };
    const std::string original = ReadAll(info_);
    for (const auto& edit : edits) {
        WriteAll(info_, original);
        WritePrivateProfileStringA(edit.section, edit.key, edit.value, info_.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, info_.c_str());
        std::string reason;
        EXPECT_FALSE(Accepted(&reason)) << edit.what;
        EXPECT_FALSE(reason.empty()) << edit.what;
    }

    // Another key's signature. A copy keeps the vector's time stamp, which
    // the system's profile cache may take for an unchanged file: it is
    // flushed after each copy.
    ASSERT_TRUE(CopyFileA(Vector("signed_other.info").c_str(), info_.c_str(), FALSE));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, info_.c_str());
    std::string reason;
    EXPECT_FALSE(Accepted(&reason));
    // The right signature, but another key in the agent.
    ASSERT_TRUE(CopyFileA(Vector("signed_openssl.info").c_str(), info_.c_str(), FALSE));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, info_.c_str());
    std::string hash;
    EXPECT_FALSE(VerifyUpdateInformation(info_, PublicKey("other.public"), &hash, &reason));
    EXPECT_FALSE(VerifyUpdateInformation(info_, "not a key", &hash, &reason));
    // A package changed after signing.
    std::string package = ReadAll(package_);
    package[package.size() / 2] ^= 0x20;
    WriteAll(package_, package);
    EXPECT_FALSE(Accepted(&reason));
    EXPECT_NE(reason.find("SHA-256"), std::string::npos) << reason;
    // A missing package, a missing information file.
    DeleteFileA(package_.c_str());
    EXPECT_FALSE(Accepted(&reason));
    DeleteFileA(info_.c_str());
    EXPECT_FALSE(VerifyUpdateInformation(info_, PublicKey("test.public"), &hash, &reason));
    EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
}

TEST_F(UpdateVerify, AcceptsWhatCngSignsAndThePublishedCngVector) {
    ASSERT_TRUE(CopyFileA(Vector("unsigned.info").c_str(), info_.c_str(), FALSE));
    std::string error;
    ASSERT_TRUE(SignInformationFile(info_, package_, PrivateKey("test.private"), &error)) << error;
    std::string reason;
    EXPECT_TRUE(Accepted(&reason)) << reason;

    std::string hash;
    EXPECT_TRUE(VerifyUpdateInformation(Vector("signed_cng.info"), PublicKey("test.public"), &hash,
                                        &reason))
        << reason;
}

TEST(CngKeys, NewKeysSignAndVerify) {
    std::string privateKey, signature, reason;
    ASSERT_TRUE(CngGenerateP256(&privateKey, &reason)) << reason;
    const Sha256Digest digest = Sha256Of("message");
    ASSERT_TRUE(CngSignP256(privateKey, digest, &signature, &reason)) << reason;
    EXPECT_TRUE(CngVerifyP256(privateKey.substr(0, 64), digest, signature));
    EXPECT_FALSE(CngVerifyP256(privateKey.substr(0, 64), Sha256Of("massage"), signature));
}

// The verifier the working agent sets: without a key it accepts anything, as
// an agent that knows nothing of signatures; with one it hands on the signed
// hash and holds the download to it.
TEST_F(UpdateVerify, AgentVerifierWithAndWithoutAKey) {
    const std::string unsignedInfo = folder_ + "\\unsigned.info";
    ASSERT_TRUE(CopyFileA(Vector("unsigned.info").c_str(), unsignedInfo.c_str(), FALSE));
    std::string sha = "stale", reason;

    SignedUpdateVerifier none{""};
    EXPECT_FALSE(none.KeyEmbedded());
    EXPECT_TRUE(none.VerifyInfo(unsignedInfo, &sha, &reason));
    EXPECT_EQ(sha, "");
    EXPECT_TRUE(none.VerifyFile(package_, "", &reason));

    SignedUpdateVerifier keyed{PublicKey("test.public")};
    EXPECT_TRUE(keyed.KeyEmbedded());
    ASSERT_TRUE(keyed.VerifyInfo(info_, &sha, &reason)) << reason;
    EXPECT_EQ(sha.size(), 64u);
    EXPECT_TRUE(keyed.VerifyFile(package_, sha, &reason)) << reason;

    // Refusals: each leaves no hash to check a download against.
    const std::string otherInfo = folder_ + "\\other.info";
    ASSERT_TRUE(CopyFileA(Vector("signed_other.info").c_str(), otherInfo.c_str(), FALSE));
    for (const std::string& refused : {unsignedInfo, otherInfo}) {
        sha = "stale";
        reason.clear();
        EXPECT_FALSE(keyed.VerifyInfo(refused, &sha, &reason)) << refused;
        EXPECT_EQ(sha, "") << refused;
        EXPECT_FALSE(reason.empty()) << refused;
    }
    // An element that holds no valid key refuses everything.
    SignedUpdateVerifier broken{"not-a-key"};
    EXPECT_FALSE(broken.VerifyInfo(info_, &sha, &reason));
    EXPECT_NE(reason.find("not valid"), std::string::npos) << reason;
    // A download without a verified hash, or of other bytes, is refused.
    EXPECT_FALSE(keyed.VerifyFile(package_, "", &reason));
    WriteAll(package_, ReadAll(package_) + "x");
    ASSERT_TRUE(keyed.VerifyInfo(info_, &sha, &reason)) << reason;
    EXPECT_FALSE(keyed.VerifyFile(package_, sha, &reason));
    EXPECT_NE(reason.find("differs from the signed one"), std::string::npos) << reason;
    DeleteFileA(unsignedInfo.c_str());
    DeleteFileA(otherInfo.c_str());
}

}  // namespace
}  // namespace pd
