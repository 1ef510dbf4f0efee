// The cut to a cutscene: the player view darkens on smoothed game time, the player side goes off
// and the cutscene on at full dark, and after a real-time delay the cutscene view brightens.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "mission/MissionFixture.h"
#include "platform/ui/Image.h"
#include "story/CutSceneTrigger.h"

namespace hl::test {
namespace {

// Frames of 1/64 s add exact alpha steps: 0.5 / 64 = 1/128 per frame while darkening.
constexpr int kFramesToDarkenFromClear = 128;

// Holds a trigger on an inactive object, the two fade images and the objects that change over.
// Begin sets the delay and the flag before it activates the holder, so the first frame already
// sees both. Tests then count frames to pin down the switch and the start and end of brightening.
class CutSceneTriggerTest : public MissionTest {
protected:
    CutSceneTriggerTest() {
        trigger = &holder.AddComponent<CutSceneTrigger>();
        darkening = &Create("PlayerFade").AddComponent<Image>();
        brightening = &Create("CutSceneFade").AddComponent<Image>();
        // The player image starts clear and the cutscene image opaque. The uneven colour values
        // let a test notice a change to a channel other than alpha.
        darkening->color = Color{0.2, 0.3, 0.4, 0};
        brightening->color = Color{0.1, 0.1, 0.1, 1};
        trigger->playerCamImageToFade = darkening;
        trigger->cutSceneCamImageToFade = brightening;
        trigger->player = &player;
        trigger->playerCam = &playerCam;
        trigger->playerControls = &playerControls;
        trigger->cutSceneAsset = &cutScene;
    }
    void Begin(double delay) {
        trigger->delayInCamSwitch = delay;
        trigger->isPlayerCamFade = true;
        holder.SetActive(true);
    }
    // True only when the whole exchange has happened. A partial one also reads as false, so tests
    // that expect no switch check the player as well.
    [[nodiscard]] bool Switched() const {
        return cutScene.activeSelf() && !player.activeSelf() && !playerCam.activeSelf() &&
               !playerControls.activeSelf();
    }

    // These members are initialised before the constructor body runs, which is why it can already
    // take their addresses.
    GameObject& holder = CreateInactive("CutSceneTrigger");
    GameObject& player = Create("Player");
    GameObject& playerCam = Create("PlayerCamera");
    GameObject& playerControls = Create("PlayerControls");
    GameObject& cutScene = CreateInactive("CutScene");
    CutSceneTrigger* trigger = nullptr;
    Image* darkening = nullptr;
    Image* brightening = nullptr;
};

TEST_F(CutSceneTriggerTest, NothingHappensUntilTheSceneSetsTheFlag) {
    holder.SetActive(true);
    // Calling the method by hand must not start the fade while the flag is still false.
    trigger->StartCutScene();
    // Longer than the two seconds a full darkening takes, so a fade that had started would show.
    RunFor(3);
    EXPECT_EQ(darkening->color.a, 0);
    EXPECT_FALSE(Switched());
    EXPECT_TRUE(player.activeSelf());
}

// A start alpha and the frame on which the switch is due. From 0.5 the remaining 0.5 at 1/128 per
// frame takes 64 frames.
struct DarkenCase {
    const char* name;
    double startAlpha;
    int framesToSwitch;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const DarkenCase& c, std::ostream* os) {
    *os << c.name;
}

class Darkening : public CutSceneTriggerTest, public ::testing::WithParamInterface<DarkenCase> {};

TEST_P(Darkening, SwitchesOnTheFrameTheAlphaReachesOne) {
    darkening->color.a = GetParam().startAlpha;
    // The five-second delay keeps brightening out of these checks.
    Begin(5);
    // From clear, 127 frames leave the alpha at 127/128, just short of the switch. For the cases
    // due on the first frame this runs no frames and checks the starting state.
    Frames(GetParam().framesToSwitch - 1);
    EXPECT_FALSE(Switched());
    EXPECT_TRUE(trigger->isPlayerCamFade);
    Frames(1);
    EXPECT_TRUE(Switched());
    EXPECT_FALSE(trigger->isPlayerCamFade);
    // Not an equality, because one case starts at 1.5.
    EXPECT_GE(darkening->color.a, 1);
    EXPECT_EQ(darkening->color.r, 0.2) << "only the alpha changes";
    EXPECT_EQ(darkening->color.b, 0.4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Darkening,
    ::testing::Values(DarkenCase{"FromClearInTwoSeconds", 0, kFramesToDarkenFromClear},
                      DarkenCase{"FromHalfSooner", 0.5, kFramesToDarkenFromClear / 2},
                      DarkenCase{"FromDarkOnTheFirstFrame", 1, 1},
                      DarkenCase{"FromBeyondDarkOnTheFirstFrame", 1.5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutSceneTriggerTest, TheDelayBeforeBrighteningIsRealTime) {
    // Starting at full dark puts the switch on the first frame, so the delay is measured from a
    // known point.
    darkening->color.a = 1;
    Begin(1);
    Frames(1);
    ASSERT_TRUE(Switched());
    Time::SetTimeScale(0);
    // Stops one frame short of the second, then goes two frames on, so the flag must rise close to
    // the full delay.
    RunFor(1 - kFrame);
    EXPECT_FALSE(trigger->isCutSceneCamFade);
    RunFor(2 * kFrame);
    EXPECT_TRUE(trigger->isCutSceneCamFade) << "set while the game is paused";
}

TEST_F(CutSceneTriggerTest, BrighteningFromDarkTakesTenSecondsAndLeavesTheImageOn) {
    darkening->color.a = 1;
    Begin(0);
    Frames(2);  // the switch, then the routine's zero wait
    ASSERT_TRUE(trigger->isCutSceneCamFade);
    // Ten seconds from 1 to 0 is about 0.0016 per frame over 640 frames. The checks stand a little
    // before and after the end because such steps need not land exactly on zero.
    RunFor(10 - 2 * kFrame);
    EXPECT_TRUE(trigger->isCutSceneCamFade);
    EXPECT_GT(brightening->color.a, 0);
    RunFor(4 * kFrame);
    EXPECT_FALSE(trigger->isCutSceneCamFade);
    EXPECT_LE(brightening->color.a, 0);
    EXPECT_GT(brightening->color.a, -0.01) << "stops on the frame it reaches clear";
    EXPECT_EQ(brightening->color.r, 0.1);
    EXPECT_TRUE(brightening->gameObject().activeSelf());
}

TEST_F(CutSceneTriggerTest, ItRunsOnce) {
    darkening->color.a = 1;
    Begin(0);
    RunFor(11);
    ASSERT_FALSE(trigger->isCutSceneCamFade);
    // Putting the objects back by hand makes a second switch visible; without this the end state
    // would look the same.
    player.SetActive(true);
    cutScene.SetActive(false);
    RunFor(3);
    EXPECT_TRUE(player.activeSelf());
    EXPECT_FALSE(cutScene.activeSelf());
}

TEST_F(CutSceneTriggerTest, AMissingPlayerImageWarnsAndHandsNothingOver) {
    trigger->playerCamImageToFade = nullptr;
    Begin(0);
    RunFor(3);
    EXPECT_FALSE(Switched());
    EXPECT_TRUE(player.activeSelf());
    // One warning over three seconds, so the missing image is not reported again on every frame.
    EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace hl::test
