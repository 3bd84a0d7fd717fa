// The administrator lock of the "Adjust" sheet.
#include "portraitdesk/settings/admin_lock.h"

#include <gtest/gtest.h>

namespace pd {
namespace {

TEST(AdminLockTest, NoneAndEmptyMeanNoPassword) {
    EXPECT_FALSE(PasswordRequired("None"));
    EXPECT_FALSE(PasswordRequired(""));
    EXPECT_TRUE(PasswordRequired("none"));
    EXPECT_TRUE(PasswordRequired("secret"));
    AdminLock lock;
    EXPECT_TRUE(lock.MayOpenSheet("None"));
    EXPECT_FALSE(lock.MayOpenSheet("secret"));
}

TEST(AdminLockTest, OneCorrectEntryUnlocksUntilAWrongOne) {
    AdminLock lock;
    lock.Answered("Secret", "secret");  // case counts
    EXPECT_FALSE(lock.MayOpenSheet("secret"));
    lock.Answered("secret ", "secret");  // so does every byte
    EXPECT_FALSE(lock.unlocked());
    lock.Answered("secret", "secret");
    EXPECT_TRUE(lock.MayOpenSheet("secret"));
    // A later prompt closed without OK answers nothing: still unlocked.
    EXPECT_TRUE(lock.MayOpenSheet("secret"));
    lock.Answered("wrong", "secret");
    EXPECT_FALSE(lock.MayOpenSheet("secret"));
}

}  // namespace
}  // namespace pd
