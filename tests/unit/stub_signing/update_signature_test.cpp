// The signed message, the reading of information files and the [Signature]
// section.
#include <gtest/gtest.h>

#include <map>

#include "packlauncher/signing/update_signature.h"

namespace pd {
namespace {

const char kHash[] = "F2E0AEF85280880F669B9F3B2147555DCAA6AED0446A13D29BF8A02CFEB45FC3";

TEST(SignedMessage, ListsEveryDecidingKeyInItsFixedOrder) {
    std::map<std::string, std::string> values = {{"NewSetup.VersionNew", "2"},
                                                 {"AutoInform.AutoInformH", "300"},
                                                 {"NewSetup.Unsigned", "x"}};
    const InfoValues info = [&values](const std::string& section, const std::string& key) {
        const auto it = values.find(section + "." + key);
        return it == values.end() ? std::string() : it->second;
    };
    const std::string message = SignedMessage(info, kHash);
    const std::string head =
        "PackLauncherUpdateSignature=1\n"
        "Signature.PackageSHA256=f2e0aef85280880f669b9f3b2147555dcaa6aed0446a13d29bf8a02cfeb45fc3\n"
        "NewSetup.DownloadURL_UPDATE=\n";
    EXPECT_EQ(message.substr(0, head.size()), head);
    EXPECT_NE(message.find("\nNewSetup.SizeOfUpdateFile=\nNewSetup.VersionNew=2\nNewSetup.Stamp=\n"),
              std::string::npos);
    const std::string tail = "\nAutoInform.AutoInformW=\nAutoInform.AutoInformH=300\n";
    ASSERT_GE(message.size(), tail.size());
    EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
    EXPECT_EQ(message.find("Unsigned"), std::string::npos);

    // Every listed key, and the hash, changes the message.
    for (size_t i = 0; i < kSignedKeyCount; ++i) {
        const std::string name = std::string(kSignedKeys[i].section) + "." + kSignedKeys[i].key;
        auto changed = values;
        changed[name] += "1";
        const InfoValues other = [&changed](const std::string& section, const std::string& key) {
            const auto it = changed.find(section + "." + key);
            return it == changed.end() ? std::string() : it->second;
        };
        EXPECT_NE(SignedMessage(other, kHash), message) << name;
    }
    EXPECT_NE(SignedMessage(info, std::string(64, '0')), message);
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
        {"NewSetup", "VersionNew", "2"},       {"newsetup", "versionnew", "2"},
        {"NewSetup", "ProgramName", "Sample Viewer"}, {"NewSetup", "Quote", "x"},
        {"NewSetup", "Half", "\"x"},           {"NewSetup", "Stamp", "5"},
        {"General", "AutoInform", "1"},        {"NewSetup", "RunningProcess", ""},
        {"NewSetup", "Missing", ""},           {"Missing", "VersionNew", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info(c.section, c.key), c.value) << c.section << "." << c.key;
    }
}

TEST(WithSignatureSection, ReplacesAnEarlierSignatureAndKeepsTheRest) {
    const std::string text =
        "[NewSetup]\r\nVersionNew=2\r\n\r\n[Signature]\r\nValue=old\r\n\r\n[General]\nAutoInform=0\n";
    const std::string signedText = WithSignatureSection(text, "AB", "CD");
    EXPECT_EQ(signedText,
              "[NewSetup]\r\nVersionNew=2\r\n\r\n[General]\r\nAutoInform=0\r\n\r\n"
              "[Signature]\r\nPackageSHA256=ab\r\nValue=cd\r\n");
    const InfoValues info = InfoValuesOfText(WithSignatureSection(signedText, "EF", "01"));
    EXPECT_EQ(info("Signature", "PackageSHA256"), "ef");
    EXPECT_EQ(info("Signature", "Value"), "01");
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
