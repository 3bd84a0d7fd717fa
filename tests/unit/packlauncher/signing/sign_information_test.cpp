// Signing and checking update information files with OpenSSL, and the test
// vectors signed with OpenSSL here and with CNG under Wine.
#include "tools/packbuilder/sign_information.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "packlauncher/signing/update_signature.h"
#include "tools/packbuilder/sign_crypto.h"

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

// The product the vectors are signed for: the inform file update.pkg's token
// and the information file name app.info.
const PublicationProduct kProduct{"vector-token", "app.info"};
constexpr int64_t kNow = 1'800'000'000;

SigningChoices Choices(uint64_t sequence = 8) {
    SigningChoices choices;
    choices.sequence = sequence;
    choices.expiresUtc = kNow + 86400;
    choices.product = kProduct;
    return choices;
}

class SignInformation : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("pd_signing_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        info_ = (folder_ / "app.info").string();
        package_ = (folder_ / "update.pkg").string();
        fs::copy_file(Vector("unsigned.info"), info_);
        fs::copy_file(Vector("update.pkg"), package_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    bool Check(std::string* reason, const PublicationProduct& product = kProduct) {
        return CheckInformationFile(info_, package_, Key("test.public", false), product, kNow,
                                    reason);
    }

    fs::path folder_;
    std::string info_;
    std::string package_;
};

TEST_F(SignInformation, TheVectorsSignedHereAndUnderWineVerify) {
    for (const char* name : {"signed_openssl.info", "signed_cng.info"}) {
        fs::copy_file(Vector(name), info_, fs::copy_options::overwrite_existing);
        std::string reason;
        EXPECT_TRUE(Check(&reason)) << name << ": " << reason;
    }
}

TEST_F(SignInformation, SignedFileVerifiesAndKeepsItsBody) {
    std::string error;
    ASSERT_TRUE(SignInformationFile(info_, package_, Key("test.private", true), Choices(), &error))
        << error;
    std::string reason;
    EXPECT_TRUE(Check(&reason)) << reason;
    const std::string text = ReadAll(info_);
    const std::string body = UnsignedBody(ReadAll(Vector("unsigned.info")));
    EXPECT_EQ(text.substr(0, body.size()), body);
    EXPECT_EQ(text.find("[Signature]\r\nFormat=2\r\nKeyId=c2dc3a2b82406fd8\r\nSequence=8\r\n"),
              body.size());
    // Signing again replaces the section rather than adding one.
    ASSERT_TRUE(SignInformationFile(info_, package_, Key("test.private", true), Choices(9), &error))
        << error;
    const std::string again = ReadAll(info_);
    EXPECT_EQ(again.find("[Signature]"), again.rfind("[Signature]"));
    EXPECT_NE(again.find("Sequence=9"), std::string::npos);
    EXPECT_TRUE(Check(&reason)) << reason;
}

TEST_F(SignInformation, RefusesEveryChangeAfterSigningAndOtherProducts) {
    std::string error;
    ASSERT_TRUE(SignInformationFile(info_, package_, Key("test.private", true), Choices(), &error))
        << error;
    const std::string signedText = ReadAll(info_);
    const std::string package = ReadAll(package_);
    const struct {
        const char* what;
        std::string info;
        std::string package;
        PublicationProduct product;
    } cases[] = {
        {"running process changed",
         Replaced(signedText, "RunningProcess=<InstallDir>viewer.exe", "RunningProcess=C:\\x.exe"),
         package, kProduct},
        {"a key outside the old list changed",
         Replaced(signedText, "Comment=not signed", "Comment=changed"), package, kProduct},
        {"a section added", Replaced(signedText, "[Signature]", "[Extra]\r\nx=1\r\n[Signature]"),
         package, kProduct},
        {"a comment added", Replaced(signedText, "[General]", ";\r\n[General]"), package, kProduct},
        {"a line after the signature", signedText + "RunningProcess=C:\\x.exe\r\n", package,
         kProduct},
        {"a section after the signature", signedText + "[NewSetup]\r\nVersionNew=9\r\n", package,
         kProduct},
        {"sequence changed", Replaced(signedText, "Sequence=8", "Sequence=80"), package, kProduct},
        {"expiry changed", Replaced(signedText, "Expires=2027", "Expires=2028"), package, kProduct},
        {"key change added", Replaced(signedText, "Value=", "KeyChange=1\r\nValue="), package,
         kProduct},
        {"package hash changed", Replaced(signedText, "PackageSHA256=0", "PackageSHA256=1"),
         package, kProduct},
        {"signature removed", signedText.substr(0, signedText.find("[Signature]")), package,
         kProduct},
        {"package changed", signedText, package.substr(0, package.size() - 1) + "!", kProduct},
        {"another key's signature", ReadAll(Vector("signed_other.info")), package, kProduct},
        {"another product's token", signedText, package, {"other-token", "app.info"}},
        {"another information file", signedText, package, {"vector-token", "beta.info"}},
    };
    for (const auto& c : cases) {
        WriteAll(info_, c.info);
        WriteAll(package_, c.package);
        std::string reason;
        EXPECT_FALSE(Check(&reason, c.product)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    // The information file's name compares ignoring case, as file names do.
    WriteAll(info_, signedText);
    WriteAll(package_, package);
    std::string reason;
    EXPECT_TRUE(Check(&reason, {"vector-token", "APP.Info"})) << reason;
    // An expired publication.
    EXPECT_FALSE(CheckInformationFile(info_, package_, Key("test.public", false), kProduct,
                                      kNow + 86400, &reason));
    EXPECT_NE(reason.find("expired"), std::string::npos) << reason;
}

// n - s for the 64 hex digits of s: the other signature ECDSA accepts for
// the same message (P-256's order n).
std::string OtherS(const std::string& sHex) {
    const std::string order = "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551";
    std::string result(64, '0');
    int32_t borrow = 0;
    for (size_t i = 64; i-- > 0;) {
        const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        int32_t value = digit(order[i]) - digit(sHex[i]) - borrow;
        borrow = value < 0 ? 1 : 0;
        if (value < 0) value += 16;
        result[i] = "0123456789abcdef"[value];
    }
    return result;
}

// Every spelling of one signed publication verifies and is the same
// publication; another field, body or product is another.
TEST_F(SignInformation, EverySpellingOfAPublicationIsTheSamePublication) {
    std::string error;
    ASSERT_TRUE(
        SignInformationFile(info_, package_, Key("test.private", true), Choices(100), &error))
        << error;
    const std::string written = ReadAll(info_);
    const size_t section = written.find("[Signature]");
    const std::string body = written.substr(0, section);
    const std::string value = written.substr(written.find("Value=") + 6, 128);
    const auto line = [&written](const std::string& key) {
        const size_t at = written.find("\r\n" + key + "=") + 2;
        return written.substr(at, written.find("\r\n", at) + 2 - at);
    };
    const std::string reordered = body + "[Signature]\r\n" + line("Value") + line("Sequence") +
                                  line("PackageSHA256") + line("Expires") + line("KeyId") +
                                  line("Format");
    std::string upper = written.substr(section);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        const char* what;
        std::string text;
    } variants[] = {
        {"as written", written},
        {"leading zeros in the sequence", Replaced(written, "Sequence=100", "Sequence=0100")},
        {"blanks", Replaced(Replaced(written, "Sequence=100", "  Sequence =  100  "), "Format=2",
                            "Format= 2")},
        {"blank lines", Replaced(written, "Value=", "\r\n\r\nValue=")},
        {"upper case", body + upper},
        {"another order", reordered},
        {"an explicit KeyChange=0", Replaced(written, "Value=", "KeyChange=0\r\nValue=")},
        {"the other s", Replaced(written, value, value.substr(0, 64) + OtherS(value.substr(64)))},
    };
    const std::vector<std::string> keys = {Key("test.public", false)};
    std::string identity;
    for (const auto& v : variants) {
        SignatureFields fields;
        std::string reason;
        ASSERT_TRUE(
            VerifyPublicationText(v.text, keys, kProduct, &VerifyP256Digest, &fields, &reason))
            << v.what << ": " << reason;
        EXPECT_EQ(fields.sequence, 100u) << v.what;
        EXPECT_TRUE(IsSha256Hex(fields.publicationSha256)) << v.what;
        if (identity.empty()) identity = fields.publicationSha256;
        EXPECT_EQ(fields.publicationSha256, identity) << v.what;
    }
    // The same fields signed again (a new Value) are the same publication; a
    // new sequence is another.
    for (const uint64_t sequence : {100u, 101u}) {
        ASSERT_TRUE(SignInformationFile(info_, package_, Key("test.private", true),
                                        Choices(sequence), &error))
            << error;
        SignatureFields fields;
        std::string reason;
        ASSERT_TRUE(VerifyPublicationText(ReadAll(info_), keys, kProduct, &VerifyP256Digest,
                                          &fields, &reason))
            << reason;
        EXPECT_EQ(fields.publicationSha256 == identity, sequence == 100u) << sequence;
    }
}

TEST_F(SignInformation, RefusesAMismatchedPrivateKey) {
    // The public half of one key with the secret of another.
    const std::string mixed =
        Key("test.private", true).substr(0, 128) + Key("other.private", true).substr(128);
    std::string error;
    EXPECT_FALSE(SignInformationFile(info_, package_, mixed, Choices(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(info_), ReadAll(Vector("unsigned.info")));
}

// Two keys in the agent: either verifies, each by its key id.
TEST_F(SignInformation, EitherOfTwoKeysVerifies) {
    const std::vector<std::string> keys = {Key("other.public", false), Key("test.public", false)};
    const struct {
        const char* file;
        size_t signer;  // index in keys
    } cases[] = {{"signed_openssl.info", 1}, {"signed_other.info", 0}};
    for (const auto& c : cases) {
        SignatureFields fields;
        std::string reason;
        EXPECT_TRUE(VerifyPublicationText(ReadAll(Vector(c.file)), keys, kProduct,
                                          &VerifyP256Digest, &fields, &reason))
            << c.file << ": " << reason;
        EXPECT_EQ(fields.keyId, KeyIdOf(keys[c.signer]));
        // The other key alone does not.
        EXPECT_FALSE(VerifyPublicationText(ReadAll(Vector(c.file)), {keys[1 - c.signer]}, kProduct,
                                           &VerifyP256Digest, &fields, &reason))
            << c.file;
        EXPECT_NE(reason.find("does not carry"), std::string::npos) << reason;
    }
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
