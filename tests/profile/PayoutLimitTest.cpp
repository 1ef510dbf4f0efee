// Every payout that adds to a stored amount (cash, diamonds, experience) stops at the integer
// limit: a balance within one payout of the top ends at the top and is never stored wrapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "menu/HRLevelCompleteManager.h"
#include "menu/MainMenuManager.h"
#include "menu/XPManager.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/PlayerPrefHandler.h"
#include "profile/StoredAmount.h"

namespace hl {
namespace {

constexpr int kTop = std::numeric_limits<int>::max();
constexpr int kBottom = std::numeric_limits<int>::min();

TEST(AddToStoredAmount, AddsAndStopsAtTheLimits) {
    struct Case {
        int stored, amount, sum;
    };
    for (const Case c :
         {Case{100, 50, 150}, Case{0, 0, 0}, Case{kTop - 50, 50, kTop}, Case{kTop - 49, 50, kTop},
          Case{kTop, 1, kTop}, Case{kTop, kTop, kTop}, Case{kTop, -1, kTop - 1},
          Case{kBottom + 1, -5, kBottom}, Case{-10, 25, 15}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.amount));
        EXPECT_EQ(AddToStoredAmount(c.stored, c.amount), c.sum);
    }
}

// One payout path: the key it adds to and how a scene makes it pay once.
struct Payout {
    const char* name;
    std::string key;
    int amount;  // what the path pays
    std::function<void(Scene&)> pay;
};

class PayoutLimitTest : public ::testing::Test {
protected:
    PayoutLimitTest() { engine.ResetScene("Gameplay"); }

    template <class T>
    T& Add(Scene& scene, const char* name) {
        return scene.CreateObject(name).AddComponent<T>();
    }

    MemoryPrefStore store;
    Engine engine{EngineOptions{{}, &store, 1}};
};

TEST_F(PayoutLimitTest, EveryPayoutStopsAtTheTopOfItsStoredAmount) {
    const Payout payouts[] = {
        {"pickup cash", "CashEarned", 500,
         [&](Scene& s) { Add<GameManager>(s, "GameManager").UpdateCash(500); }},
        {"mission reward cash", "CashEarned", 5000,
         [&](Scene& s) {
             auto& gm = Add<GameManager>(s, "GameManager");
             gm.chapterTotalCash = {5000};
             gm.CalculateChapterCashEarned();
         }},
        {"mission reward diamonds", "DiamondsEarned", 50,
         [&](Scene& s) {
             auto& gm = Add<GameManager>(s, "GameManager");
             gm.chapterTotalCash = {5000};
             gm.CalculateChapterCashEarned();
         }},
        {"highway payout", "CashEarned", 1000,
         [&](Scene& s) {
             auto& screen = Add<HRLevelCompleteManager>(s, "LevelComplete");
             screen.parkingRobberyTotalCash = 1000;
             screen.CalculateChapterCashEarned();
         }},
        {"daily reward cash", "CashEarned", 700,
         [&](Scene& s) { Add<MainMenuManager>(s, "MenuManager").RewardCash(700); }},
        {"daily reward diamonds", "DiamondsEarned", 7,
         [&](Scene& s) { Add<MainMenuManager>(s, "MenuManager").RewardDiamond(7); }},
        {"cash video", "CashEarned", 500,
         [&](Scene& s) { Add<MainMenuManager>(s, "MenuManager").CashRewardedVideoComplete(""); }},
        {"diamond video", "DiamondsEarned", 10,
         [&](Scene& s) {
             Add<MainMenuManager>(s, "MenuManager").DiamondRewardedVideoComplete("");
         }},
        {"kill experience", "CurrentXP", 250,
         [&](Scene& s) {
             auto& xp = Add<XPManager>(s, "XPManager");
             xp.xpAmount = 250;
             xp.Start();
             xp.UpdateXP();
         }},
    };
    for (const Payout& p : payouts) {
        // A stored amount far from the top gets the whole payout; one within a payout of it, or
        // at it, ends at the top.
        for (const int before : {1000, kTop - p.amount + 1, kTop - 1, kTop}) {
            SCOPED_TRACE(std::string(p.name) + " from " + std::to_string(before));
            Scene& scene = engine.ResetScene("Gameplay");
            PlayerPrefs::SetInt("SelectedChapter", 0);
            PlayerPrefs::SetInt(p.key, before);
            p.pay(scene);
            const long long expected = std::min<long long>(kTop, 1LL * before + p.amount);
            EXPECT_EQ(PlayerPrefs::GetInt(p.key), expected);
        }
    }
}

}  // namespace
}  // namespace hl
