// Signing and checking update information files with OpenSSL, and the test
// vectors signed with OpenSSL here and with CNG under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packlauncher/signing/update_signature.h"
#include "tools/packbuilder/sign_crypto.h"
#include "tools/packbuilder/sign_information.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

const std::string kVectors = PD_SIGNING_VECTORS;

std::string Vector(const std::string& name) { return kVectors + "/" + name; }

std::string Key(const std::string& file, bool isPrivate) {
    std::string hex, error;
    const bool ok = isPrivate ? ReadPrivateKeyFile(Vector(file), &hex, &error)
                              : ReadPublicKeyFile(Vector(file), &hex, &error);
    EXPECT_TRUE(ok) << error;
    return hex;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class SignInformation : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pd_signing_" + std::string(::testing::UnitTest::GetInstance()
                                                   ->current_test_info()
                                                   ->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        info_ = (folder_ / "app.info").string();
        package_ = (folder_ / "update.pkg").string();
        fs::copy_file(Vector("unsigned.info"), info_);
        fs::copy_file(Vector("update.pkg"), package_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    bool Check(std::string* reason) {
        return CheckInformationFile(info_, package_, Key("test.public", false), reason);
    }

    fs::path folder_;
    std::string info_;
    std::string package_;
};

TEST_F(SignInformation, TheVectorsSignedHereAndUnderWineVerify) {
    for (const char* name : {"signed_openssl.info", "signed_cng.info"}) {
        std::string reason;
        EXPECT_TRUE(CheckInformationFile(Vector(name), Vector("update.pkg"),
                                         Key("test.public", false), &reason))
            << name << ": " << reason;
    }
}

TEST_F(SignInformation, SignedFileVerifiesAndKeepsItsKeys) {
    std::string error;
    ASSERT_TRUE(SignInformationFile(info_, package_, Key("test.private", true), &error)) << error;
    std::string reason;
    EXPECT_TRUE(Check(&reason)) << reason;
    const InfoValues before = InfoValuesOfText(ReadAll(Vector("unsigned.info")));
    const InfoValues after = InfoValuesOfText(ReadAll(info_));
    for (size_t i = 0; i < kSignedKeyCount; ++i) {
        EXPECT_EQ(after(kSignedKeys[i].section, kSignedKeys[i].key),
                  before(kSignedKeys[i].section, kSignedKeys[i].key));
    }
    // Signing again replaces the section rather than adding one.
    ASSERT_TRUE(SignInformationFile(info_, package_, Key("test.private", true), &error)) << error;
    const std::string text = ReadAll(info_);
    EXPECT_EQ(text.find("[Signature]"), text.rfind("[Signature]"));
    EXPECT_TRUE(Check(&reason)) << reason;
}

TEST_F(SignInformation, RefusesEveryChangeAfterSigning) {
    std::string error;
    ASSERT_TRUE(SignInformationFile(info_, package_, Key("test.private", true), &error)) << error;
    const std::string signedText = ReadAll(info_);
    const std::string package = ReadAll(package_);
    const struct {
        const char* what;
        std::string info;
        std::string package;
    } cases[] = {
        {"running process changed",
         Replaced(signedText, "RunningProcess=<InstallDir>viewer.exe", "RunningProcess=C:\\x.exe"),
         package},
        {"version changed", Replaced(signedText, "VersionNew=2", "VersionNew=3"), package},
        {"missing key added", Replaced(signedText, "[NewSetup]\r\n", "[NewSetup]\r\nInformFinish=1\r\n"),
         package},
        {"package hash changed",
         Replaced(signedText, "PackageSHA256=f", "PackageSHA256=0"), package},
        {"signature removed",
         signedText.substr(0, signedText.find("[Signature]")), package},
        {"package changed", signedText, package.substr(0, package.size() - 1) + "!"},
        {"another key's signature", ReadAll(Vector("signed_other.info")), package},
    };
    for (const auto& c : cases) {
        WriteAll(info_, c.info);
        WriteAll(package_, c.package);
        std::string reason;
        EXPECT_FALSE(Check(&reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    // Keys outside the signed list may change.
    WriteAll(info_, Replaced(signedText, "Comment=not signed", "Comment=changed"));
    WriteAll(package_, package);
    std::string reason;
    EXPECT_TRUE(Check(&reason)) << reason;
}

TEST_F(SignInformation, RefusesAMismatchedPrivateKey) {
    // The public half of one key with the secret of another.
    const std::string mixed =
        Key("test.private", true).substr(0, 128) + Key("other.private", true).substr(128);
    std::string error;
    EXPECT_FALSE(SignInformationFile(info_, package_, mixed, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(info_), ReadAll(Vector("unsigned.info")));
}

TEST(SignCrypto, NewKeysSignAndVerify) {
    std::string privateKey, error, signature;
    ASSERT_TRUE(GenerateP256Key(&privateKey, &error)) << error;
    const Sha256Digest digest = Sha256Of("message");
    ASSERT_TRUE(SignP256Digest(privateKey, digest, &signature, &error)) << error;
    EXPECT_TRUE(VerifyP256Digest(privateKey.substr(0, 64), digest, signature));
    EXPECT_FALSE(VerifyP256Digest(privateKey.substr(0, 64), Sha256Of("massage"), signature));
    signature[10] ^= 1;
    EXPECT_FALSE(VerifyP256Digest(privateKey.substr(0, 64), digest, signature));
}

}  // namespace
}  // namespace pd
