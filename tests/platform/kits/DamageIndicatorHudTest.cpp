// The damage indicator: health from Setup and hits as the fill, and a hit flash that lasts half a
// second of real time from the latest hit, also while the game is slowed or paused.
#include <gtest/gtest.h>

#include "platform/kits/DamageIndicatorHud.h"
#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

class DamageIndicatorHudTest : public EngineTest {
protected:
    void SetUp() override {
        GameObject& hud = Create("HUD");
        fill = &Create("Health", &hud).AddComponent<Image>();
        flash = &Create("HitFlash", &hud);
        flash->SetActive(false);
        indicator = &hud.AddComponent<DamageIndicatorHud>();
        indicator->healthFill = fill;
        indicator->hitFlash = flash;
    }

    Image* fill = nullptr;
    GameObject* flash = nullptr;
    DamageIndicatorHud* indicator = nullptr;
};

TEST_F(DamageIndicatorHudTest, HitsTakeHealthOffTheFillDownToEmpty) {
    indicator->Setup(80, 100);
    EXPECT_DOUBLE_EQ(fill->fillAmount(), 0.8);
    indicator->OnHit(DamageRecord{30});
    EXPECT_DOUBLE_EQ(fill->fillAmount(), 0.5);
    indicator->OnHit(DamageRecord{70});
    EXPECT_EQ(indicator->health(), 0);
    EXPECT_EQ(fill->fillAmount(), 0);
}

TEST_F(DamageIndicatorHudTest, HealthAboveTheMaximumCountsDownFromWhereItIs) {
    indicator->Setup(200, 100);  // a health pickup is not capped
    EXPECT_EQ(fill->fillAmount(), 1);
    indicator->OnHit(DamageRecord{50});
    EXPECT_EQ(fill->fillAmount(), 1);
    indicator->OnHit(DamageRecord{75});
    EXPECT_DOUBLE_EQ(fill->fillAmount(), 0.75);
}

TEST_F(DamageIndicatorHudTest, NoMaximumShowsAnEmptyBar) {
    indicator->Setup(10, 0);
    EXPECT_EQ(fill->fillAmount(), 0);
}

TEST_F(DamageIndicatorHudTest, TheFlashLastsHalfASecondOfRealTimeFromTheLatestHit) {
    indicator->Setup(100, 100);
    Time::SetTimeScale(0.25);  // the player's death slows the game down
    indicator->OnHit(DamageRecord{10});
    EXPECT_TRUE(flash->activeSelf());
    Frames(1);  // real time 0.25
    indicator->OnHit(DamageRecord{10});
    Frames(1);  // 0.5: half a second after the first hit, not yet after the second
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_TRUE(indicator->isFlashing());
    Frames(1);  // 0.75
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_FALSE(indicator->isFlashing());
}

TEST_F(DamageIndicatorHudTest, AHiddenHudDoesNotLeaveTheFlashOn) {
    indicator->Setup(100, 100);
    indicator->OnHit(DamageRecord{10});
    indicator->gameObject().SetActive(false);
    EXPECT_FALSE(flash->activeSelf());
    indicator->OnHit(DamageRecord{10});
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_DOUBLE_EQ(fill->fillAmount(), 0.8);
}

}  // namespace
}  // namespace hl
