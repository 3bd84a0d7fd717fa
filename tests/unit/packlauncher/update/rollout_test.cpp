// Phased rollouts with a fake clock: seven groups by install id, group g due
// from the publication's start plus g x days / 7; check-now and Critical=1
// never wait; a waiting publication logs its day and is no refusal.
#include <set>

#include "packlauncher/signing/update_signature.h"
#include "update_test_fixture.h"

namespace pd {
namespace {

TEST(RolloutGroup, SpreadsInstallationsOverSevenGroups) {
    std::set<int32_t> groups;
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t group = RolloutGroup("install-" + std::to_string(i));
        EXPECT_GE(group, 0);
        EXPECT_LT(group, kRolloutGroups);
        groups.insert(group);
    }
    EXPECT_EQ(groups.size(), static_cast<size_t>(kRolloutGroups));
    EXPECT_EQ(RolloutGroup("same"), RolloutGroup("same"));
    EXPECT_EQ(RolloutDueUtc(1000, 7, 0), 1000);
    EXPECT_EQ(RolloutDueUtc(1000, 7, 3), 1000 + 3 * 86400);
    EXPECT_EQ(RolloutDueUtc(1000, 14, 6), 1000 + 12 * 86400);
}

class Rollout : public UpdateAgentTest {
protected:
    // An install id of `group`.
    static std::string IdOfGroup(int32_t group) {
        for (int32_t i = 0;; ++i) {
            const std::string id = "id-" + std::to_string(i);
            if (RolloutGroup(id) == group) return id;
        }
    }
    void PublishRollout(int64_t days, const std::string& extra = "") {
        Publish("RolloutStart=" + UtcText(kStart) + "\nRolloutDays=" + std::to_string(days) +
                (extra.empty() ? "" : "\n" + extra));
    }
    bool Installed() const { return IndexOf("engine ") >= 0; }
    bool Waited() const {
        for (const std::string& line : host_.logs) {
            if (line.rfind("Rollout: group ", 0) == 0) return true;
        }
        return false;
    }
    static constexpr int64_t kStart = 1'800'000'000;
};

TEST_F(Rollout, EachGroupTakesTheUpdateOnItsDay) {
    const struct {
        int32_t group;
        int64_t days;
        int64_t after;  // seconds after the start
        bool checkNow;
        bool critical;
        bool installs;
    } cases[] = {
        {0, 7, 0, false, false, true},           {3, 7, 3 * 86400 - 1, false, false, false},
        {3, 7, 3 * 86400, false, false, true},   {6, 14, 11 * 86400, false, false, false},
        {6, 14, 12 * 86400, false, false, true}, {6, 14, 0, true, false, true},  // check-now
        {6, 14, 0, false, true, true},                                           // Critical=1
        {6, 0, 0, false, false, true},                                           // no rollout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.after));
        SetUp();
        host_.events.clear();
        host_.logs.clear();
        original_.SetInstallId(IdOfGroup(c.group));
        PublishRollout(c.days, c.critical ? "Critical=1" : "");
        host_.utcNow = kStart + c.after;
        if (c.checkNow) {
            state_.forceProbe = true;
            state_.autoUpdateTimerCount = 1;
            state_.checkNowMode = 1;
            agent_.Tick();
        } else {
            ProbeNow();
        }
        EXPECT_EQ(Installed(), c.installs) << Events();
        EXPECT_EQ(Waited(), !c.installs) << Events();
        if (!c.installs) {
            // No refusal: nothing deleted, no error, the stamp still unset.
            EXPECT_TRUE(host_.FileExists("C:\\App\\app.info"));
            EXPECT_EQ(IndexOf("error"), -1) << Events();
            EXPECT_EQ(original_.Stamp(), 5);
            EXPECT_TRUE(Logged("Rollout: group " + std::to_string(c.group + 1) +
                               " of 7 takes version 2 from " +
                               UtcText(RolloutDueUtc(kStart, c.days, c.group)) + " on; waiting"))
                << Events();
        }
        original_.SetVersionOriginal(1);
        original_.SetStamp(5);
    }
}

TEST_F(Rollout, AnInstallationWithoutAnIdGetsOneAndKeepsIt) {
    PublishRollout(7);
    host_.utcNow = kStart;
    ProbeNow();
    EXPECT_EQ(original_.InstallId(), "fresh-id");
    EXPECT_EQ(Installed(), RolloutGroup("fresh-id") == 0) << Events();
}

}  // namespace
}  // namespace pd
