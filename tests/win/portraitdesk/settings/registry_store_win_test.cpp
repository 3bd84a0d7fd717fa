/*
 * Exercises CurrentUserRegistryStore on a scratch key under HKEY_CURRENT_USER that belongs to this
 * process and is removed before and after each test. The tests check typed DWORD and string values
 * and deleting the key, a load into an empty key writing every default, CheckAndRepairRegistry
 * deleting a key whose values it rejects so the next load rebuilds it, and the two messages shown
 * when deletion fails. The values are read back both through the store and through raw registry
 * calls.
 */
#include "portraitdesk/settings/registry_store_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "portraitdesk/settings/registry_repair.h"
#include "portraitdesk/settings/settings_load.h"
#include "settings_fakes.h"
#include "win_test_places.h"

namespace pd {
namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveScratchKey(); }
    void TearDown() override {
        RemoveScratchKey();
        // Deleting the shared parent succeeds only once no other process's key remains under it;
        // the result is ignored.
        RegDeleteKeyA(HKEY_CURRENT_USER, testing::kScratchKeyParent);  // fails while shared
    }
    void RemoveScratchKey() {
        // The child goes first because RegDeleteKeyA refuses a key that still has subkeys.
        RegDeleteKeyA(HKEY_CURRENT_USER, (path_ + "\\child").c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
    }

    const std::string path_ = testing::ScratchKeyPath();
    CurrentUserRegistryStore store_{path_};
};

TEST_F(RegistryStoreTest, RoundTripsDwordsAndStrings) {
    std::unique_ptr<RegistryKey> key = store_.OpenOrCreate();
    ASSERT_TRUE(key);
    EXPECT_TRUE(testing::KeyExists(path_));

    uint32_t number = 0;
    std::string text;
    EXPECT_FALSE(key->QueryDword("Zoom Position", number));
    EXPECT_FALSE(key->QueryString("PassWord", text));
    // 0xFFFFFFFB is -5 taken as an unsigned 32-bit value, so negative settings must survive the
    // trip unchanged.
    ASSERT_TRUE(key->SetDword("Zoom Position", 0xFFFFFFFBu));
    ASSERT_TRUE(key->SetString("PassWord", "None"));
    EXPECT_TRUE(key->QueryDword("Zoom Position", number));
    EXPECT_EQ(number, 0xFFFFFFFBu);
    EXPECT_TRUE(key->QueryString("PassWord", text));
    EXPECT_EQ(text, "None");
    // A value of the other type does not count.
    EXPECT_FALSE(key->QueryString("Zoom Position", text));
    EXPECT_FALSE(key->QueryDword("PassWord", number));

    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, path_.c_str(), "PassWord", RRF_RT_ANY, &type, nullptr,
                           &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 5u);  // with the terminator

    // The open key is released before the store deletes it.
    key.reset();
    // DeleteKey gives 0 when it deletes the key and a non-zero code when the key is already gone.
    EXPECT_EQ(store_.DeleteKey(), 0);
    EXPECT_FALSE(testing::KeyExists(path_));
    EXPECT_NE(store_.DeleteKey(), 0);
}

TEST_F(RegistryStoreTest, EmptyKeyLoadCreatesEveryDefault) {
    testing::RecordingHost host;
    StationSettings settings;
    LoadSettingsFromRegistry(store_, settings, host);

    DWORD value = 0;
    // RawDword also requires REG_DWORD as the type, so the default must have been written as a
    // number, not as text.
    EXPECT_TRUE(testing::RawDword(path_, "Eye Distance Select", value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(testing::RawDword(path_, "Face Vertical Offset 180", value));
    EXPECT_EQ(value, 600u);
    EXPECT_EQ(settings.eyeDistanceSelect, 1);

    StationSettings again;
    // 77 must be replaced by the stored 1, which shows the second load reads the key instead of
    // keeping the member's value.
    again.eyeDistanceSelect = 77;
    LoadSettingsFromRegistry(store_, again, host);
    EXPECT_EQ(again.eyeDistanceSelect, 1);
    EXPECT_EQ(again.jpgFileName, "C:\\USERS\\Public\\Orrivex USB.JPG");
    EXPECT_FLOAT_EQ(again.faceVerticalCorrectionFactor, 1.83f);
}

TEST_F(RegistryStoreTest, CheckAndRepairDeletesACorruptKeyAndTheLoadRebuildsIt) {
    {
        std::unique_ptr<RegistryKey> key = store_.OpenOrCreate();
        ASSERT_TRUE(key);
        // The repair must reject these two values; after the load rebuilds the key they read 0 and
        // 130.
        key->SetDword("Auto White", 2);
        key->SetDword("Eye Distance Limit", 150);
    }
    testing::RecordingMessages messages;
    EXPECT_TRUE(CheckAndRepairRegistry(store_, messages));
    // A successful deletion shows no message at all.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(testing::KeyExists(path_));

    testing::RecordingHost host;
    StationSettings settings;
    LoadSettingsFromRegistry(store_, settings, host);
    DWORD value = 99;
    EXPECT_TRUE(testing::RawDword(path_, "Auto White", value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(testing::RawDword(path_, "Eye Distance Limit", value));
    EXPECT_EQ(value, 130u);
}

TEST_F(RegistryStoreTest, FailedDeletionIsReported) {
    {
        std::unique_ptr<RegistryKey> key = store_.OpenOrCreate();
        ASSERT_TRUE(key);
        key->SetDword("FlashCapture", 5);
    }
    // A key with a subkey cannot be deleted by RegDeleteKeyA.
    CurrentUserRegistryStore child(path_ + "\\child");
    ASSERT_TRUE(child.OpenOrCreate());
    // The code is kept so the expected message texts can be built from it.
    const int32_t code = CurrentUserRegistryStore(path_).DeleteKey();
    if (code == 0) GTEST_SKIP() << "this system deletes keys that have subkeys";

    testing::RecordingMessages messages;
    // The repair still returns true when the deletion fails; the failure only appears in the two
    // messages.
    EXPECT_TRUE(CheckAndRepairRegistry(store_, messages));
    const std::string number = std::to_string(code);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].title, "Error " + number);
    // The text is compared character for character, spacing included.
    EXPECT_EQ(messages.shown[0].text, "Couldn't repain registry: error  " + number);
    EXPECT_EQ(messages.shown[1].text, "Error " + number + " when repairing registry");
    // The failed deletion leaves the key in place.
    EXPECT_TRUE(testing::KeyExists(path_));
}

}  // namespace
}  // namespace pd
