// The agent's checks of signed updates (CNG) under Wine, on the vectors
// signed with OpenSSL on Linux and on files signed here with CNG.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "packlauncher/signing/cng_win.h"
#include "packlauncher/update/signed_update_verifier_win.h"
#include "packlauncher/signing/update_verify_win.h"
#include "tools/packbuilder/sign_information.h"

namespace pd {
namespace {

const std::string kVectors = PD_SIGNING_VECTORS;
// The product the vectors are signed for (update.pkg is an inform file of
// that token).
const PublicationProduct kProduct{"vector-token", "app.info"};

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

    // Both checks of the agent: the information file's bytes, then the package.
    bool Accepted(std::string* reason, const std::string& key = "test.public") {
        SignatureFields fields;
        return VerifyUpdateInformation(ReadAll(info_), {PublicKey(key)}, kProduct, &fields,
                                       reason) &&
               VerifyFileSha256(package_, fields.packageSha256, reason);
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

TEST_F(UpdateVerify, AcceptsTheUpdateSignedWithOpenSslAndRefusesChanges) {
    std::string reason;
    ASSERT_TRUE(Accepted(&reason)) << reason;
    const std::string original = ReadAll(info_);
    const struct {
        const char* what;
        const char* section;
        const char* key;
        const char* value;  // nullptr: the key is deleted
    } edits[] = {
        {"running process changed", "NewSetup", "RunningProcess", "C:\\evil.exe"},
        {"a key outside the old list", "NewSetup", "Comment", "x"},
        {"a section added", "Extra", "Key", "1"},
        {"sequence changed", "Signature", "Sequence", "8"},
        {"signature malformed", "Signature", "Value", "00"},
        {"signature removed", "Signature", nullptr, nullptr},
    };
    for (const auto& edit : edits) {
        WriteAll(info_, original);
        WritePrivateProfileStringA(edit.section, edit.key, edit.value, info_.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, info_.c_str());
        EXPECT_FALSE(Accepted(&reason)) << edit.what;
        EXPECT_FALSE(reason.empty()) << edit.what;
    }
    WriteAll(info_, original);
    EXPECT_FALSE(Accepted(&reason, "other.public"));
    WriteAll(info_, ReadAll(Vector("signed_other.info")));
    EXPECT_FALSE(Accepted(&reason));
    EXPECT_TRUE(Accepted(&reason, "other.public")) << reason;
    // A package changed after signing.
    WriteAll(info_, original);
    std::string package = ReadAll(package_);
    package[package.size() / 2] ^= 0x20;
    WriteAll(package_, package);
    EXPECT_FALSE(Accepted(&reason));
    EXPECT_NE(reason.find("SHA-256"), std::string::npos) << reason;
}

TEST_F(UpdateVerify, AcceptsWhatCngSignsAndThePublishedCngVector) {
    ASSERT_TRUE(CopyFileA(Vector("unsigned.info").c_str(), info_.c_str(), FALSE));
    SigningChoices choices;
    choices.sequence = 9;
    choices.expiresUtc = 4102444799;
    choices.product = kProduct;
    std::string error;
    ASSERT_TRUE(SignInformationFile(info_, package_, PrivateKey("test.private"), choices, &error))
        << error;
    std::string reason;
    EXPECT_TRUE(Accepted(&reason)) << reason;
    ASSERT_TRUE(CopyFileA(Vector("signed_cng.info").c_str(), info_.c_str(), FALSE));
    EXPECT_TRUE(Accepted(&reason)) << reason;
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
// an agent that knows nothing of signatures; with one or two it hands on what
// was signed and holds the download to the signed hash.
TEST_F(UpdateVerify, AgentVerifierWithAndWithoutKeys) {
    const std::string unsignedText = ReadAll(Vector("unsigned.info"));
    const std::string signedText = ReadAll(info_);
    PublicationSignature signature;
    std::string reason;

    SignedUpdateVerifier none{"", kProduct};
    EXPECT_FALSE(none.KeyEmbedded());
    EXPECT_TRUE(none.VerifyInfo(unsignedText, &signature, &reason));
    EXPECT_FALSE(signature.present);
    EXPECT_TRUE(none.VerifyFile(package_, "", &reason));

    SignedUpdateVerifier keyed{PublicKey("other.public") + "," + PublicKey("test.public"),
                               kProduct};
    ASSERT_TRUE(keyed.VerifyInfo(signedText, &signature, &reason)) << reason;
    EXPECT_TRUE(signature.present);
    EXPECT_EQ(signature.sequence, 7u);
    EXPECT_EQ(signature.keyId, KeyIdOf(PublicKey("test.public")));
    EXPECT_TRUE(keyed.VerifyFile(package_, signature.packageSha256, &reason)) << reason;
    EXPECT_TRUE(keyed.VerifyInfo(ReadAll(Vector("signed_other.info")), &signature, &reason))
        << reason;
    EXPECT_FALSE(keyed.VerifyInfo(unsignedText, &signature, &reason));
    EXPECT_FALSE(signature.present);
    // Another product's agent with the same key.
    SignedUpdateVerifier foreign{PublicKey("test.public"), {"another-token", "app.info"}};
    EXPECT_FALSE(foreign.VerifyInfo(signedText, &signature, &reason));
    // An element that holds no valid key refuses everything.
    SignedUpdateVerifier broken{PublicKey("test.public").substr(1), kProduct};
    EXPECT_FALSE(broken.VerifyInfo(signedText, &signature, &reason));
    EXPECT_NE(reason.find("not valid"), std::string::npos) << reason;
    // A download without a verified hash is refused.
    EXPECT_FALSE(keyed.VerifyFile(package_, "", &reason));
}

}  // namespace
}  // namespace pd
