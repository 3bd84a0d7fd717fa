// The signed message, the reading of information files and the [Signature]
// section.
#include "packlauncher/signing/update_signature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pd {
namespace {

const std::string kBody = "[NewSetup]\r\nVersionNew=2\r\n\r\n";
const std::string kSection =
    "[Signature]\r\nFormat=2\r\nKeyId=0123456789abcdef\r\nSequence=42\r\n"
    "Expires=2027-01-12T18:00:00Z\r\nPackageSHA256=" +
    std::string(64, 'a') + "\r\nValue=" + std::string(128, 'b') + "\r\n";

TEST(SignatureSection, ReadsTheLastSectionAndWhereTheBodyEnds) {
    size_t body = 0;
    SignatureFields fields;
    std::string reason;
    ASSERT_TRUE(ReadSignatureSection(kBody + kSection, &body, &fields, &reason)) << reason;
    EXPECT_EQ(body, kBody.size());
    EXPECT_EQ(fields.keyId, "0123456789abcdef");
    EXPECT_EQ(fields.sequence, 42u);
    EXPECT_EQ(UtcText(fields.expiresUtc), "2027-01-12T18:00:00Z");
    EXPECT_FALSE(fields.keyChange);
    EXPECT_EQ(SignatureSectionText(fields).substr(0, 21), "[Signature]\r\nFormat=2");
}

TEST(SignatureSection, RefusesAnythingButItsOwnKeysInTheirExactForms) {
    const auto replaced = [](const std::string& from, const std::string& to) {
        std::string text = kBody + kSection;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"no section", kBody, "not signed"},
        {"old format",
         kBody + "[Signature]\r\nPackageSHA256=" + std::string(64, 'a') +
             "\r\nValue=" + std::string(128, 'b') + "\r\n",
         "older format"},
        {"not the last section", kBody + kSection + "[General]\r\nAutoInform=1\r\n",
         "not its last"},
        {"two sections", kSection + kBody + kSection, "malformed"},
        {"text after the header", replaced("[Signature]", "[Signature] x"), "malformed"},
        {"another key", replaced("Value=", "RunningProcess=x\r\nValue="), "malformed"},
        {"a comment", replaced("Value=", ";x\r\nValue="), "malformed"},
        {"a key twice", replaced("Value=", "Sequence=43\r\nValue="), "malformed"},
        {"a quoted sequence", replaced("Sequence=42", "Sequence=\"42\""), "malformed"},
        {"a sequence past 64 bits", replaced("Sequence=42", "Sequence=99999999999999999999"),
         "malformed"},
        {"another format", replaced("Format=2", "Format=3"), "malformed"},
        {"a day that is not", replaced("2027-01-12", "2027-02-30"), "malformed"},
        {"a short key id", replaced("KeyId=0123456789abcdef", "KeyId=0123"), "malformed"},
        {"no expiry", replaced("Expires=2027-01-12T18:00:00Z\r\n", ""), "malformed"},
        {"a key change of 2", replaced("Value=", "KeyChange=2\r\nValue="), "malformed"},
    };
    for (const auto& c : cases) {
        size_t body = 0;
        SignatureFields fields;
        std::string reason;
        EXPECT_FALSE(ReadSignatureSection(c.text, &body, &fields, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// A section of any length costs one pass: reading stops at the first line
// that is not one of its keys, and no key is read twice.
TEST(SignatureSection, AHugeSectionIsRefusedAtItsFirstStrangeLine) {
    std::string lines;
    for (int32_t i = 1; i <= 100000; ++i) lines += "k" + std::to_string(i) + "=\r\n";
    std::string repeated;
    for (int32_t i = 0; i < 100000; ++i) repeated += "Format=2\r\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"100,000 strange keys", kBody + "[Signature]\r\n" + lines},
        {"a good section, then strange keys", kBody + kSection + lines},
        {"one key 100,000 times", kBody + "[Signature]\r\n" + repeated + kSection.substr(13)},
    };
    for (const auto& c : cases) {
        size_t body = 0;
        SignatureFields fields;
        std::string reason;
        EXPECT_FALSE(ReadSignatureSection(c.text, &body, &fields, &reason)) << c.what;
        EXPECT_NE(reason.find("malformed"), std::string::npos) << c.what << ": " << reason;
    }
}

// The strict reading and the reader of the values see the same lines and
// headers: whatever the line ends, and with a byte-order mark (part of the
// first line, as Windows reads it).
TEST(SignatureSection, AgreesWithTheValuesOnLineEndsAndTheByteOrderMark) {
    const auto withEnds = [](std::string text, const std::string& end) {
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
            text.replace(at, 2, end);
            at += end.size();
        }
        return text;
    };
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* what;
        std::string body;
        bool signedText;
        const char* versionNew;  // as the values give it
    } cases[] = {
        {"CR LF", kBody, true, "2"},
        {"CR only", withEnds(kBody, "\r"), true, "2"},
        {"LF only", withEnds(kBody, "\n"), true, "2"},
        {"a mark before the first header", bom + kBody, true, ""},
        {"a mark on a line of its own", bom + "\r\n" + kBody, true, "2"},
        {"a mark right before the signature", bom, false, ""},
    };
    for (const auto& c : cases) {
        for (const std::string end : {"\r\n", "\r", "\n"}) {
            const std::string text = c.body + withEnds(kSection, end);
            size_t body = 0;
            SignatureFields fields;
            std::string reason;
            EXPECT_EQ(ReadSignatureSection(text, &body, &fields, &reason), c.signedText)
                << c.what << ", signature lines ending " << end.size() << ": " << reason;
            if (c.signedText) {
                EXPECT_EQ(body, c.body.size()) << c.what;
            }
            const InfoValues values = InfoValuesOfText(text);
            EXPECT_EQ(values("NewSetup", "VersionNew"), c.versionNew) << c.what;
            EXPECT_EQ(values("Signature", "Format"), c.signedText ? "2" : "") << c.what;
        }
    }
    EXPECT_EQ(UnsignedBody("[NewSetup]\rVersionNew=2\r[Signature]\rValue=x\r\n[General]\n"),
              "[NewSetup]\r\nVersionNew=2\r\n[General]\r\n\r\n");
}

TEST(SignedMessage, BindsTheProductTheFieldsAndEveryByteOfTheBody) {
    SignatureFields fields;
    fields.keyId = "0123456789abcdef";
    fields.sequence = 42;
    fields.packageSha256 = std::string(64, 'a');
    const PublicationProduct product{"token", "App.Info"};
    const std::string message = SignedMessage(kBody, fields, product);
    EXPECT_EQ(message.substr(0, 30), "PackLauncherUpdateSignature=2\n");
    EXPECT_NE(message.find("\nProduct=" + ToHex(Sha256Of("token")) + "\nInfoFile=app.info\n"),
              std::string::npos);
    EXPECT_EQ(message.find("token\n"), std::string::npos);  // never in clear
    EXPECT_EQ(message.substr(message.size() - kBody.size() - 8),
              "Body=" + std::to_string(kBody.size()) + "\n" + kBody);
    SignatureFields changed = fields;
    changed.keyChange = true;
    EXPECT_NE(SignedMessage(kBody, changed, product), message);
    EXPECT_NE(SignedMessage(kBody + " ", fields, product), message);
    EXPECT_NE(SignedMessage(kBody, fields, {"token2", "app.info"}), message);
    EXPECT_EQ(SignedMessage(kBody, fields, {"token", "APP.INFO"}), message);
}

TEST(UpdateKeys, OneOrTwoKeysJoinedByAComma) {
    const std::string a(128, 'a'), b(128, 'B');
    std::vector<std::string> keys;
    EXPECT_TRUE(ParseUpdateKeys(a, &keys));
    EXPECT_EQ(keys, std::vector<std::string>{a});
    EXPECT_TRUE(ParseUpdateKeys(a + "," + b, &keys));
    EXPECT_EQ(keys, (std::vector<std::string>{a, std::string(128, 'b')}));
    for (const std::string& damaged :
         {std::string(), a.substr(1), a + ",", a + " ", a + "," + b + "," + a, a + ";" + b}) {
        EXPECT_FALSE(ParseUpdateKeys(damaged, &keys)) << damaged;
    }
    EXPECT_EQ(KeyIdOf(a).size(), 16u);
    EXPECT_NE(KeyIdOf(a), KeyIdOf(b));
}

TEST(UtcText, RoundTripsAndRefusesOtherForms) {
    for (int64_t seconds :
         {int64_t{0}, int64_t{951782400}, int64_t{1799000000}, int64_t{4102444799}}) {
        int64_t back = -1;
        ASSERT_TRUE(ParseUtcText(UtcText(seconds), &back)) << UtcText(seconds);
        EXPECT_EQ(back, seconds);
    }
    EXPECT_EQ(UtcText(951782400), "2000-02-29T00:00:00Z");
    int64_t value = 0;
    for (const char* bad :
         {"2027-01-12 18:00:00Z", "2027-01-12T18:00:00", "2027-13-01T00:00:00Z",
          "2026-02-29T00:00:00Z", "2027-01-12T24:00:00Z", "+027-01-12T18:00:00Z"}) {
        EXPECT_FALSE(ParseUtcText(bad, &value)) << bad;
    }
}

TEST(InfoValuesOfText, ReadsAsThePrivateProfileFunctionsDo) {
    const InfoValues info = InfoValuesOfText(
        "; comment\r\n"
        "[NewSetup]\r\n"
        "  VersionNew =  2  \r\n"
        "ProgramName=\"Sample Viewer\"\r\n"
        "Quote='x'\r\n"
        "Half=\"x\r\n"
        ";Stamp=9\r\n"
        "Stamp=5\r\n"
        "Stamp=6\r\n"
        "[ General ]\n"
        "AutoInform=1\n"
        "[newsetup]\r\n"
        "RunningProcess=late.exe\r\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"NewSetup", "VersionNew", "2"},
        {"newsetup", "versionnew", "2"},
        {"NewSetup", "ProgramName", "Sample Viewer"},
        {"NewSetup", "Quote", "x"},
        {"NewSetup", "Half", "\"x"},
        {"NewSetup", "Stamp", "5"},
        {"General", "AutoInform", "1"},
        {"NewSetup", "RunningProcess", ""},
        {"NewSetup", "Missing", ""},
        {"Missing", "VersionNew", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info(c.section, c.key), c.value) << c.section << "." << c.key;
    }
}

TEST(UnsignedBody, DropsEverySignatureSectionAndKeepsTheRest) {
    const std::string text =
        "[NewSetup]\r\nVersionNew=2\r\n\r\n[Signature]\r\nValue=old\r\n\r\n[General]\nAutoInform="
        "0\n";
    EXPECT_EQ(UnsignedBody(text),
              "[NewSetup]\r\nVersionNew=2\r\n\r\n[General]\r\nAutoInform=0\r\n\r\n");
}

TEST(KeyTexts, HaveTheirExactLengthsOfHexDigits) {
    EXPECT_TRUE(IsPublicKeyHex(std::string(128, 'a')));
    EXPECT_FALSE(IsPublicKeyHex(std::string(127, 'a')));
    EXPECT_FALSE(IsPublicKeyHex(std::string(127, 'a') + "g"));
    EXPECT_TRUE(IsPrivateKeyHex(std::string(192, 'F')));
    EXPECT_FALSE(IsSha256Hex(std::string(63, '0')));
}

}  // namespace
}  // namespace pd
