// Experience grants against a real profile and mission controller: thresholds are totals, one
// level per grant at most, the last row keeps counting, and the banner shows the new rank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/XPManager.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Text.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

using P = PlayerPrefHandler;

// The store outlives a scene, so a profile written before Build is what the new XPManager starts
// from, and it stays until DeleteAll wipes it.
class XPManagerTest : public ::testing::Test {
protected:
    XPManagerTest() { engine.trace().AddSink(trace); }

    // The level table 3000, 8000, 15000 with a grant of `amount`, started on the first frame.
    XPManager& Build(int amount, bool withGameManager = true) {
        Scene& scene = engine.ResetScene("Gameplay");
        if (withGameManager) {
            GameObject& gmObject = scene.CreateObject("GameManager");
            GameObject& panel = scene.CreateObject("RankPanel");
            panel.SetActive(false);
            auto& gm = gmObject.AddComponent<GameManager>();
            gm.rankPanel = &panel;
            rankText = &scene.CreateObject("RankText").AddComponent<Text>();
            gm.rankText = rankText;
        }
        auto& xp = scene.CreateObject("XPManager").AddComponent<XPManager>();
        xp.playerXpStats = {{"Rookie", 1, 3000}, {"Thug", 2, 8000}, {"Boss", 3, 15000}};
        xp.xpAmount = amount;
        // The fields are assigned before this frame because starting loads the stored profile, and
        // tests read the loaded values as soon as Build returns.
        engine.Frame(1 / 60.0);
        return xp;
    }
    void Grant(int times) {
        // Goes through the static instance, so Build has to run first.
        for (int i = 0; i < times; ++i) XPManager::instance->UpdateXP();
    }
    // Returns the banner's history in the order it was written, not just its last text, so a
    // repeated or skipped rank shows up.
    [[nodiscard]] std::vector<std::string> RankBanners() const {
        std::vector<std::string> out;
        for (const auto& e : trace.events)
            if (e.kind == "text" && e.data["path"] == "RankText") out.push_back(e.data["value"]);
        return out;
    }

    // Declared before the engine, which is given its address, so it is constructed first and
    // destroyed last.
    MemoryPrefStore store;
    Engine engine{EngineOptions{{}, &store, 1}};
    TraceRecorder trace;
    Text* rankText = nullptr;
};

TEST_F(XPManagerTest, GrantsAddUpAndRaiseAtMostOneLevelEach) {
    struct Case {
        int amount;
        int grants;
        int xp, level, target;
        const char* rank;
        std::vector<std::string> banners;
    };
    // One grant of 9000 passes both 3000 and 8000 but moves level 1 to 2, leaving a target of 8000
    // that is already met; the next grant, at 18000, gives level 3. With 20000 the levels come at
    // 20000 and 40000, and the remaining three grants add XP without another banner.
    const Case cases[] = {
        {1000, 2, 2000, 1, 3000, "LV.1", {}},  // before the first level-up the profile keeps its
                                               // defaults
        {1000, 3, 3000, 2, 8000, "Thug", {"Thug"}},
        {9000, 1, 9000, 2, 8000, "Thug", {"Thug"}},  // past two totals, still one level
        {9000, 2, 18000, 3, 15000, "Boss", {"Thug", "Boss"}},
        {20000, 5, 100000, 3, 15000, "Boss", {"Thug", "Boss"}},  // the last row keeps counting XP
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grants << " grants of " << c.amount);
        // Store and trace are shared by the rows: without these resets the second row would start
        // at 2000 XP and later rows would also collect earlier banners.
        store.DeleteAll();
        trace.events.clear();
        XPManager& xp = Build(c.amount);
        Grant(c.grants);
        EXPECT_EQ(P::GetXP(), c.xp);
        EXPECT_EQ(P::GetPlayerLevel(), c.level);
        EXPECT_EQ(P::GetTargetXP(), c.target);
        EXPECT_EQ(P::GetPlayerRank(), c.rank);
        EXPECT_EQ(xp.currentPlayerXP, c.xp);
        EXPECT_EQ(xp.currentPlayerLevel, c.level);
        EXPECT_EQ(RankBanners(), c.banners);
    }
}

TEST_F(XPManagerTest, TheBannerComesBeforeTheLevelTargetAndRankAreStored) {
    Build(3000);
    // Drops the events of the start-up frame, so the order below holds just what one grant
    // produces.
    trace.events.clear();
    Grant(1);
    std::vector<std::string> order;
    for (const auto& e : trace.events)
        if (e.kind == "pref")
            order.push_back(e.data["key"]);
        else if (e.kind == "text")
            order.push_back("banner");
    // Code reacting to the banner text would still read the old level, target and rank from the
    // profile, but the new XP.
    EXPECT_EQ(order, (std::vector<std::string>{"CurrentXP", "banner", "PlayerLevel", "TargetXP",
                                               "PlayerRank"}));
}

TEST_F(XPManagerTest, StartsFromTheStoredProfile) {
    P::SetXP(7500);
    P::SetPlayerLevel(2);
    P::SetPlayerRank("Thug");
    XPManager& xp = Build(500);
    EXPECT_EQ(xp.currentPlayerXP, 7500);
    EXPECT_EQ(xp.currentPlayerLevel, 2);
    EXPECT_EQ(xp.currentPlayerRank, "Thug");
    // 7500 + 500 lands exactly on the 8000 of the second row, and reaching a total is enough to
    // level up.
    Grant(1);
    EXPECT_EQ(P::GetPlayerLevel(), 3);
    EXPECT_EQ(P::GetXP(), 8000);
}

TEST_F(XPManagerTest, AStoredLevelOutsideTheTableOnlyAddsXP) {
    // The table covers levels 1 to 3, so these lie below and above it. Two grants of 5000 pass the
    // first two totals, yet level and target stay as they were.
    for (int level : {0, -4, 9}) {
        SCOPED_TRACE(level);
        store.DeleteAll();
        P::SetPlayerLevel(level);
        Build(5000);
        Grant(2);
        EXPECT_EQ(P::GetXP(), 10000);
        EXPECT_EQ(P::GetPlayerLevel(), level);
        EXPECT_EQ(P::GetTargetXP(), 3000);
    }
}

TEST_F(XPManagerTest, WithoutAMissionControllerTheLevelUpIsStoredAndWarned) {
    Build(3000, false);
    Grant(1);
    EXPECT_EQ(P::GetPlayerLevel(), 2);
    EXPECT_EQ(P::GetPlayerRank(), "Thug");
    bool warned = false;
    for (const auto& e : trace.events)
        warned |= e.kind == "warning" &&
                  e.data["message"].get<std::string>().find("GameManager") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace hl
