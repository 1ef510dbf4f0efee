// Escape in a car or on the bike: the on-foot layer with the mission's own pause button is hidden
// then, so the key presses the vehicle layer's pause button, and again resumes; once the mission
// is over (its pause button gone) the key pauses nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/window/WindowedRun.h"
#include "mission/GameManager.h"
#include "platform/kits/character/ThirdPersonController.h"
#include "platform/ui/Button.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

using test::WindowedRun;

bool PlayerControllable() {
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag("Player"))
        if (const auto* c = tagged->GetComponent<ThirdPersonController>();
            c && c->isActiveAndEnabled())
            return true;
    return false;
}

// Chapter 1 under the person's control, its opening skipped with a click.
bool OnFoot(WindowedRun& run) {
    const std::string skip = "Canvas/SkipBtn";
    const auto ready = [&] {
        GameObject* o = run.Find(skip);
        const Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->IsClickable() && run.RectOf(skip);
    };
    if (!run.StepUntil(ready, 1200)) return false;
    run.Step(30);
    run.Click(run.ToWindow(run.RectOf(skip)->center()));
    return run.StepUntil(PlayerControllable, 1200);
}

PlayOptions ChapterOne() {
    PlayOptions play;
    play.startScene = "Gameplay";
    play.chapter = 1;
    return play;
}

void Escape(WindowedRun& run) {
    run.Key(SDLK_ESCAPE, true);
    run.Key(SDLK_ESCAPE, false);
    run.Step(2);
}

TEST(PauseInAVehicleTest, EscapePressesTheVehicleLayersPauseAndAgainResumes) {
    struct Case {
        const char* layer;
        void (VehicleSwitchingManager::*show)();
    };
    for (const Case c :
         {Case{"Canvas/CarCanvas", &VehicleSwitchingManager::ActivateCarControls},
          Case{"Canvas/BikeCanvas", &VehicleSwitchingManager::ActivateBikeControls}}) {
        SCOPED_TRACE(c.layer);
        WindowedRun run(ChapterOne());
        ASSERT_TRUE(run.ok()) << run.error;
        ASSERT_TRUE(OnFoot(run)) << run.stopped;
        VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get();
        ASSERT_NE(vehicles, nullptr);
        (vehicles->*c.show)();  // the layers as getting in leaves them
        run.Step(2);
        ASSERT_FALSE(run.Find("Canvas/TpsCanvas")->activeInHierarchy());
        const std::string pause = std::string(c.layer) + "/PauseBtn";
        Escape(run);
        EXPECT_TRUE(run.Traced("click", pause));
        EXPECT_EQ(run.engine().clock().timeScale(), 0);
        Escape(run);
        EXPECT_EQ(run.engine().clock().timeScale(), 1);
        EXPECT_TRUE(run.Traced("click", "Canvas/PausePanel/ResumeBtn"));

        GameManager::instance->MissionFail();  // the mission's own pause goes, and the layer's
        run.Step(2);
        ASSERT_FALSE(run.Find(pause)->activeSelf());
        Escape(run);
        EXPECT_FALSE(run.Find("Canvas/PausePanel")->activeSelf()) << "nothing left to pause with";
    }
}

}  // namespace
}  // namespace hl
