/*
 * Checks the consistency of the setting tables. Every key in IniSaveOrder must be saved, and every
 * saved INI key must appear there exactly once, with Sharpness appearing twice. A default taken
 * from another key must name an earlier key in the same table. Each entry's field pointer must be
 * set for its value kind.
 */
#include "portraitdesk/settings/settings_schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

namespace pd {
namespace {

// Save-order keys can come from IniKeys or from SaveOnlyKeys, and IniKeys is searched first.
const SettingKey* FindSaved(const std::string& key) {
    if (const SettingKey* entry = FindKey(IniKeys(), key)) return entry;
    return FindKey(SaveOnlyKeys(), key);
}

TEST(SettingsSchema, SaveOrderAndSavedColumnAgree) {
    std::span<const char* const> order = IniSaveOrder();
    for (const char* key : order) {
        const SettingKey* entry = FindSaved(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_TRUE(entry->saved) << key;
    }
    for (const SettingKey& entry : IniKeys()) {
        auto times = std::count_if(order.begin(), order.end(),
                                   [&](const char* key) { return std::string(key) == entry.key; });
        // An unsaved key must not appear in the save order at all.
        int expected = !entry.saved ? 0 : (std::string(entry.key) == "Sharpness" ? 2 : 1);
        EXPECT_EQ(times, expected) << entry.key;
    }
}

TEST(SettingsSchema, DefaultsNameAnEarlierKeyOfTheirTable) {
    for (std::span<const SettingKey> table : {IniKeys(), RegistryOnlyKeys(), LegacyKeys()}) {
        for (size_t i = 0; i < table.size(); ++i) {
            const char* from = table[i].byDefault.fromKey;
            if (from == nullptr) continue;
            // Only the entries before index i are searched, so a key that names itself or a later
            // key fails the test.
            auto earlier = table.first(i);
            EXPECT_NE(FindKey(earlier, from), nullptr) << table[i].key << " <- " << from;
        }
    }
}

// A FloatWithText field needs both its float pointer and its text pointer to be set.
TEST(SettingsSchema, EveryKeyPointsAtAMemberOfItsKind) {
    for (std::span<const SettingKey> table :
         {IniKeys(), RegistryOnlyKeys(), SaveOnlyKeys(), LegacyKeys()}) {
        for (const SettingKey& entry : table) {
            const SettingField& f = entry.field;
            bool ok = false;
            switch (f.kind) {
                case ValueKind::Int:
                    ok = f.integer != nullptr;
                    break;
                case ValueKind::Byte:
                    ok = f.byte != nullptr;
                    break;
                case ValueKind::SignedByte:
                    ok = f.signedByte != nullptr;
                    break;
                case ValueKind::Text:
                    ok = f.text != nullptr;
                    break;
                case ValueKind::FloatWithText:
                    ok = f.real && f.text;
                    break;
                case ValueKind::Float:
                    ok = f.real != nullptr;
                    break;
            }
            EXPECT_TRUE(ok) << entry.key;
        }
    }
}

}  // namespace
}  // namespace pd
