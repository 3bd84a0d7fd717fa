/*
 * Exercises TOriginalSettings over an in-memory MemoryProfileStore. Each getter reads a key from a
 * fixed section of the file whose path a callback returns. A missing or non-numeric value falls
 * back to a default. Setters write decimal text, and the two "Last" times also get a readable copy
 * under a "__" key. The store's private-profile rules and the 64-bit
 * ReadProfileInt/WriteProfileInt are checked on their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "packlauncher/settings/setup_settings.h"
#include "packlauncher/settings/utils.h"

namespace pd {
namespace {

constexpr const char* kFile = "C:\\App\\App.original";

// The fixture shares one store and one path. Tests can reassign path, and the settings object sees
// the change.
class OriginalSettingsTest : public ::testing::Test {
protected:
    MemoryProfileStore store;
    std::string path = kFile;
    // The lambda captures this, so it returns path as it is at each call. settings must come after
    // store and path because members are built in declaration order.
    TOriginalSettings settings{store, [this] { return path; }};
};

// Numbers default to 0 and directory and link strings to empty. The MsgBox texts, FontName
// "Tahoma" and FontSize 8 have their own defaults, and AutoUpdate returns the caller's default.
TEST_F(OriginalSettingsTest, MissingFileGivesEveryDefault) {
    const struct {
        const char* key;
        std::function<std::string(TOriginalSettings&)> read;
        const char* value;
    } cases[] = {
        {"ProbeSecondsInterval", [](auto& s) { return std::to_string(s.ProbeSecondsInterval()); },
         "0"},
        {"ProbeSecondsLast", [](auto& s) { return std::to_string(s.ProbeSecondsLast()); }, "0"},
        {"ReAskSecondsInterval", [](auto& s) { return std::to_string(s.ReAskSecondsInterval()); },
         "0"},
        {"ReAskSecondsLast", [](auto& s) { return std::to_string(s.ReAskSecondsLast()); }, "0"},
        {"VersionOriginal", [](auto& s) { return std::to_string(s.VersionOriginal()); }, "0"},
        {"Stamp", [](auto& s) { return std::to_string(s.Stamp()); }, "0"},
        {"ProgramName", [](auto& s) { return s.ProgramName(); }, ""},
        {"TargetDir", [](auto& s) { return s.TargetDir(); }, ""},
        {"SharedDir", [](auto& s) { return s.SharedDir(); }, ""},
        {"AuxiliaryDir", [](auto& s) { return s.AuxiliaryDir(); }, ""},
        {"StartUpLink", [](auto& s) { return s.StartUpLink(); }, ""},
        {"CheckforNewUpdateLink", [](auto& s) { return s.CheckforNewUpdateLink(); }, ""},
        {"BtnText", [](auto& s) { return s.BtnText(); },
         "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"},
        {"Error", [](auto& s) { return s.Error(); }, "Error"},
        {"Confirm", [](auto& s) { return s.Confirm(); }, "Confirm"},
        {"Attention", [](auto& s) { return s.Attention(); }, "Attention"},
        {"CharSet", [](auto& s) { return std::to_string(s.CharSet()); }, "0"},
        {"FontName", [](auto& s) { return s.FontName(); }, "Tahoma"},
        {"FontSize", [](auto& s) { return std::to_string(s.FontSize()); }, "8"},
        {"s11", [](auto& s) { return s.AutoUpdate("s11", "caller's default "); },
         "caller's default "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(settings), c.value);
    }
    // Reading every key leaves the store without the file, so getters never create it.
    EXPECT_FALSE(store.HasFile(kFile));
}

// Each key gets its own number (101, 102, …). A getter that read the wrong section or key would
// then return another value or the default.
TEST_F(OriginalSettingsTest, KeysAreReadFromTheirSections) {
    const struct {
        const char* section;
        const char* key;
        std::function<std::string(TOriginalSettings&)> read;
    } cases[] = {
        {"OriginalSetup", "ProbeSecondsInterval",
         [](auto& s) { return std::to_string(s.ProbeSecondsInterval()); }},
        {"OriginalSetup", "VersionOriginal",
         [](auto& s) { return std::to_string(s.VersionOriginal()); }},
        {"OriginalSetup", "ProgramName", [](auto& s) { return s.ProgramName(); }},
        {"Directories", "TargetDir", [](auto& s) { return s.TargetDir(); }},
        {"Directories", "SharedDir", [](auto& s) { return s.SharedDir(); }},
        {"Directories", "AuxiliaryDir", [](auto& s) { return s.AuxiliaryDir(); }},
        {"UnInstall", "StartUpLink", [](auto& s) { return s.StartUpLink(); }},
        {"UnInstall", "CheckforNewUpdateLink", [](auto& s) { return s.CheckforNewUpdateLink(); }},
        {"MsgBox", "BtnText", [](auto& s) { return s.BtnText(); }},
        {"MsgBox", "Error", [](auto& s) { return s.Error(); }},
        {"MsgBox", "Confirm", [](auto& s) { return s.Confirm(); }},
        {"MsgBox", "Attention", [](auto& s) { return s.Attention(); }},
        {"MsgBox", "CharSet", [](auto& s) { return std::to_string(s.CharSet()); }},
        {"MsgBox", "FontName", [](auto& s) { return s.FontName(); }},
        {"MsgBox", "FontSize", [](auto& s) { return std::to_string(s.FontSize()); }},
        {"AutoUpdate", "s35", [](auto& s) { return s.AutoUpdate("s35", ""); }},
    };
    int32_t number = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string value = std::to_string(++number);
        // ASSERT stops the test if the store refuses the write, because the read that follows
        // would mean nothing.
        ASSERT_TRUE(store.WriteString(kFile, c.section, c.key, value));
        EXPECT_EQ(c.read(settings), value);
    }
}

// "large" and an empty value fall back to 8 and 0. " -12 " still reads as -12, so surrounding
// spaces are tolerated.
TEST_F(OriginalSettingsTest, IntegersThatAreNoNumbersGiveTheDefault) {
    store.WriteString(kFile, "MsgBox", "FontSize", "large");
    store.WriteString(kFile, "OriginalSetup", "VersionOriginal", "");
    store.WriteString(kFile, "OriginalSetup", "Stamp", " -12 ");
    EXPECT_EQ(settings.FontSize(), 8);
    EXPECT_EQ(settings.VersionOriginal(), 0);
    EXPECT_EQ(settings.Stamp(), -12);
}

// The time 46364×86400 + 81496 = 4005931096 is written as decimal under its key. Its
// ReadableStubTime text goes under the "__" key. The re-ask time is 86400 later and shows the next
// day.
TEST_F(OriginalSettingsTest, TimeKeysAreWrittenWithTheirReadableCopies) {
    const int64_t time = 46364LL * 86400 + 22 * 3600 + 38 * 60 + 16;  // 8 December 2026
    ASSERT_TRUE(settings.SetProbeSecondsLast(time));
    ASSERT_TRUE(settings.SetReAskSecondsLast(time + 86400));
    EXPECT_EQ(settings.ProbeSecondsLast(), time);
    EXPECT_EQ(settings.ReAskSecondsLast(), time + 86400);
    EXPECT_EQ(store.ReadString(kFile, "OriginalSetup", "ProbeSecondsLast", ""),
              std::to_string(time));
    EXPECT_EQ(store.ReadString(kFile, "OriginalSetup", "__ProbeSecondsLast", ""),
              "08-DEC-2026 22:38:16");
    EXPECT_EQ(store.ReadString(kFile, "OriginalSetup", "__ReAskSecondsLast", ""),
              "09-DEC-2026 22:38:16");
}

// 5000000000 is beyond 32 bits and still round-trips, and negative stamps are kept. Reading
// "__ProbeSecondsInterval" with default "none" shows intervals get no readable copy.
TEST_F(OriginalSettingsTest, OtherIntegersAreWrittenAsDecimalWithoutCopies) {
    ASSERT_TRUE(settings.SetProbeSecondsInterval(86400));
    ASSERT_TRUE(settings.SetReAskSecondsInterval(3600));
    ASSERT_TRUE(settings.SetVersionOriginal(5000000000LL));
    ASSERT_TRUE(settings.SetStamp(-7));
    EXPECT_EQ(store.ReadString(kFile, "OriginalSetup", "ProbeSecondsInterval", ""), "86400");
    EXPECT_EQ(store.ReadString(kFile, "OriginalSetup", "ReAskSecondsInterval", ""), "3600");
    EXPECT_EQ(settings.VersionOriginal(), 5000000000LL);
    EXPECT_EQ(settings.Stamp(), -7);
    EXPECT_EQ(store.ReadString(kFile, "OriginalSetup", "__ProbeSecondsInterval", "none"), "none");
}

// 3 is written to kFile, then the path changes. The getter now reads the renamed file, which lacks
// the key, so it gives 0. The next setter writes 4 there, and the old file keeps 3.
TEST_F(OriginalSettingsTest, PathIsResolvedAtEveryAccess) {
    settings.SetVersionOriginal(3);
    path = "C:\\App\\Renamed.original";
    EXPECT_EQ(settings.VersionOriginal(), 0);
    settings.SetVersionOriginal(4);
    EXPECT_EQ(store.ReadString(kFile, "OriginalSetup", "VersionOriginal", ""), "3");
    EXPECT_EQ(store.ReadString(path, "OriginalSetup", "VersionOriginal", ""), "4");
}

// An empty file, section or key name makes a write fail. Reading with an empty section or key, or
// from an absent section, gives the default.
TEST(MemoryProfileStoreTest, FollowsThePrivateProfileRules) {
    MemoryProfileStore store;
    EXPECT_FALSE(store.WriteString("", "S", "K", "v"));
    EXPECT_FALSE(store.WriteString("f.ini", "", "K", "v"));
    EXPECT_FALSE(store.WriteString("f.ini", "S", "", "v"));
    ASSERT_TRUE(store.WriteString("f.ini", "Section", "Key", "value"));
    // File, section and key names all compare ignoring case.
    EXPECT_EQ(store.ReadString("F.INI", "SECTION", "key", "d"), "value");
    EXPECT_EQ(store.ReadString("f.ini", "", "Key", "d"), "d");
    EXPECT_EQ(store.ReadString("f.ini", "Section", "", "d"), "d");
    EXPECT_EQ(store.ReadString("f.ini", "Other", "Key", "d"), "d");
    ASSERT_TRUE(store.WriteString("f.ini", "Section", "Empty", ""));
    // A value written as empty reads back empty, not as the default.
    EXPECT_EQ(store.ReadString("f.ini", "Section", "Empty", "d"), "");
    EXPECT_FALSE(store.HasFile("g.ini"));
    // "f" does not find "f.ini", so no extension is added to the name.
    EXPECT_FALSE(store.HasFile("f"));
}

// An optional minus followed by decimal digits within int64 range is accepted. Overflow, trailing
// letters, a hex prefix or empty text give the default.
TEST(ProfileIntTest, DecimalSixtyFourBitOrDefault) {
    MemoryProfileStore store;
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"42", 42},
        {"-5", -5},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", 77},  // beyond 64 bits
        {"12abc", 77},
        {"0x10", 77},
        {"", 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(store.WriteString("f.ini", "S", "K", c.text));
        EXPECT_EQ(ReadProfileInt(store, "f.ini", "S", "K", 77), c.value);
    }
    EXPECT_EQ(ReadProfileInt(store, "f.ini", "S", "Missing", -3), -3);
    ASSERT_TRUE(WriteProfileInt(store, "f.ini", "S", "K", INT64_MIN));
    // INT64_MIN is written with all its digits and the sign.
    EXPECT_EQ(store.ReadString("f.ini", "S", "K", ""), "-9223372036854775808");
}

}  // namespace
}  // namespace pd
