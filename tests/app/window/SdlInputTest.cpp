// The window's input through real SDL events and real pixels: a mouse click pushed into SDL's
// queue presses a main-menu button (and the hover over it shows in the picture), a held W walks
// the player, a pad's stick moves it too, Escape presses the game's own pause button, and every
// input the game reads has a key, button or stick that sets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/window/SdlInput.h"
#include "app/window/WindowedRun.h"
#include "mission/GameManager.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/ThirdPersonController.h"
#include "platform/render/Picture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

using test::WindowedRun;

// Drives the game through a WindowedRun and checks what comes out: engine input values, trace
// events, pixels and how far the player moved. Mouse and key helpers only queue SDL events, so a
// test sees their effect after it steps the loop. Tests in the gameplay scene first go through
// ToTheWheel, which skips the opening and waits until the player can move and the mission can be
// paused. Rectangles come from the UI layout in pixels from the bottom left; ToWindow turns them
// into mouse coordinates, MeanOf into picture rows.
constexpr const char* kPlayButton = "Canvas/MainMenuPanel/ModePanel/PlayBtn";
constexpr const char* kWeaponPanel = "Canvas/WeaponSelectionPanel";
constexpr const char* kSkipButton = "Canvas/SkipBtn";

// The menu tests leave the chapter at 0; the gameplay tests ask for chapter 1.
PlayOptions StartAt(const std::string& scene, int chapter = 0) {
    PlayOptions play;
    play.startScene = scene;
    play.chapter = chapter;
    return play;
}

// The mean colour of a part of a rectangle laid out from the bottom left, read from a picture
// whose rows run from the top.
Color MeanOf(const Picture& picture, const Rect& r) {
    // The top edge becomes the first row: in a picture 360 high, a rectangle with y 100 and height
    // 40 has yMax 140, so it starts at row 220 and ends at 260.
    return picture.MeanColor({r.x, picture.height - r.yMax(), r.width, r.height});
}

// Alpha is not compared, only the three colour channels, each within the tolerance.
void ExpectColorNear(const Color& actual, const Color& expected, double tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// A clickable button, shown and settled in place.
bool Ready(WindowedRun& run, const std::string& path) {
    // Find gives null and RectOf gives nothing while the object is absent or not laid out, so this
    // can be polled from the first turn. Once it holds, a caller may dereference RectOf for the
    // same path in that turn.
    GameObject* o = run.Find(path);
    const Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->IsClickable() && run.RectOf(path);
}

GameObject* Player() {
    // The tag alone does not settle it: a tagged object without a HealthComponent is passed over.
    // Null means no such object exists at the moment.
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag("Player"))
        if (tagged->GetComponent<HealthComponent>()) return tagged;
    return nullptr;
}

bool PlayerControllable() {
    // False both when there is no player and when its controller is switched off, so it can serve
    // as a wait condition while the scene is still starting.
    const GameObject* player = Player();
    const auto* controller = player ? player->GetComponent<ThirdPersonController>() : nullptr;
    return controller && controller->isActiveAndEnabled();
}

// The mission's own pause button, live.
bool PauseShown() {
    // Each link from the manager to the button may be null, and a null one counts as not shown.
    const GameManager* manager = GameManager::instance.get();
    const GameObject* pause = manager ? manager->pauseBtn.get() : nullptr;
    const Button* button = pause ? pause->GetComponent<Button>() : nullptr;
    return button && button->IsClickable();
}

// Gameplay of chapter 1, its opening skipped with a click, with the player under the person's
// control and the HUD up.
bool ToTheWheel(WindowedRun& run) {
    // Each wait gives up after 1200 turns, about 20 seconds at the 60 turns a second these tests
    // count with. It also ends early if the run stops, and run.stopped then holds the reason the
    // callers print.
    if (!run.StepUntil([&] { return Ready(run, kSkipButton); }, 1200)) return false;
    run.Step(30);
    // The rectangle is asked for again after the 30 turns, so the click goes where the button is
    // now. Click only queues a move, a press and a release; the wait below lets the game read
    // them.
    run.Click(run.ToWindow(run.RectOf(kSkipButton)->center()));
    // Both are needed: the tests go on to move the player and to pause the mission.
    return run.StepUntil([] { return PlayerControllable() && PauseShown(); }, 1200);
}

TEST(SdlInputTest, AMouseClickPushedAsAnSdlEventPressesAMainMenuButton) {
    WindowedRun run(StartAt("MainMenu"));
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(run.StepUntil([&] { return Ready(run, kPlayButton); }, 600));
    run.Step(90);  // the panels have played in
    const Rect button = *run.RectOf(kPlayButton);
    // The reference is kept across the steps below, so the checks follow this same object.
    GameObject& object = *run.Find(kPlayButton);
    const Color paint = object.GetComponent<Image>()->color;
    // A strip inside the button's left end: its colour, clear of the label and the corners.
    const Rect strip{button.x + button.width * 0.06, button.y + button.height * 0.3,
                     button.width * 0.08, button.height * 0.4};
    // Reads the tint anew at each call, so the one lambda gives the expected colour both before
    // and during the hover. Paint and tint multiply by channel: a red of 0.8 under a tint of 0.5
    // shows as 0.4.
    const auto shown = [&] {
        const Button& b = *object.GetComponent<Button>();
        const Color tint = b.tint();
        return Color{paint.r * tint.r, paint.g * tint.g, paint.b * tint.b, 1};
    };
    ExpectColorNear(MeanOf(run.window().ReadPixels(), strip), shown(), 0.03);
    const Color before = MeanOf(run.window().ReadPixels(), strip);

    // Only a move, with no press, so that hovering is checked apart from clicking.
    run.MouseMove(run.ToWindow(button.center()));
    run.Step();
    EXPECT_TRUE(object.GetComponent<Button>()->pointer.hovered);
    const Color hovered = MeanOf(run.window().ReadPixels(), strip);
    ExpectColorNear(hovered, shown(), 0.03);
    // The comparison above would also pass if the tint had never changed. This asks for a visible
    // difference: red moving by 0.04 and green by 0.02 add up to 0.06, which is enough.
    EXPECT_GT(std::abs(hovered.r - before.r) + std::abs(hovered.g - before.g), 0.05)
        << "the content's hover tint shows in the picture";

    // The trace covers the whole run, so this shows that the click found below comes from the
    // press and release that follow.
    EXPECT_FALSE(run.Traced("click", kPlayButton));
    // The pointer already rests on the button, and both events wait in the queue for the same
    // turn.
    run.MouseButton(run.ToWindow(button.center()), true);
    run.MouseButton(run.ToWindow(button.center()), false);
    run.Step();
    EXPECT_TRUE(run.Traced("click", kPlayButton));
    // The click must also do its work: the weapon panel has up to 300 turns to become active.
    EXPECT_TRUE(run.StepUntil(
        [&] {
            GameObject* panel = run.Find(kWeaponPanel);
            return panel && panel->activeInHierarchy();
        },
        300));
}

TEST(SdlInputTest, AClickBesideAButtonOrDraggedOffItPressesNothing) {
    WindowedRun run(StartAt("MainMenu"));
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(run.StepUntil([&] { return Ready(run, kPlayButton); }, 600));
    run.Step(90);
    const Rect button = *run.RectOf(kPlayButton);
    // Four pixels to the right of the button's edge, at its middle height.
    run.Click(run.ToWindow({button.xMax() + 4, button.center().y}));
    // The press lands on the button but the release comes 60 pixels above its top edge, since y
    // grows upwards here. A press alone must not count as a click.
    run.MouseButton(run.ToWindow(button.center()), true);
    run.MouseMove(run.ToWindow({button.center().x, button.yMax() + 60}));
    run.MouseButton(run.ToWindow({button.center().x, button.yMax() + 60}), false);
    // Several turns, so that a click reported a little late would still be caught.
    run.Step(5);
    EXPECT_FALSE(run.Traced("click", kPlayButton));
}

TEST(SdlInputTest, HeldWWalksThePlayerAndLettingGoStopsIt) {
    WindowedRun run(StartAt("Gameplay", 1), test::WindowSession(), 320, 180);
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(ToTheWheel(run)) << run.stopped;
    Transform& player = Player()->transform();
    const Vector3 start = player.position();
    // Taken before the walk, so a later turn of the player does not change the direction the walk
    // is measured along.
    const Vector3 ahead = player.forward();
    run.Key(SDLK_w, true);
    run.Step(60);  // a second of walking
    EXPECT_EQ(run.engine().input().Axis("Vertical"), 1);
    EXPECT_TRUE(run.engine().input().Key("W"));
    const Vector3 walked = player.position() - start;
    // The dot product counts only the part of the way along the old forward direction: two units
    // straight ahead give 2, two units sideways give 0.
    EXPECT_GT(Vector3::Dot(walked, ahead), 1.0) << "the player walked forward";
    run.Key(SDLK_w, false);
    // The release has to be read and the player brought to rest before the resting place is noted;
    // the next 30 turns then measure drift alone.
    run.Step(2);
    const Vector3 stopped = player.position();
    run.Step(30);
    EXPECT_EQ(run.engine().input().Axis("Vertical"), 0);
    EXPECT_LT(Vector3::Distance(player.position(), stopped), 0.05);
}

TEST(SdlInputTest, TheMouseOnTheOnScreenStickWalksThePlayerAndLettingGoStopsIt) {
    WindowedRun run(StartAt("Gameplay", 1), test::WindowSession(), 640, 360);
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(ToTheWheel(run)) << run.stopped;
    const std::optional<Rect> stick = run.RectOf("Canvas/TpsCanvas/MoveStick");
    ASSERT_TRUE(stick) << "the on-foot layer shows its stick";
    Transform& player = Player()->transform();
    const Vector3 start = player.position();
    const Vector3 ahead = player.forward();
    // Pressed at the centre and dragged to the top edge: fully forward.
    run.MouseMove(run.ToWindow(stick->center()));
    run.MouseButton(run.ToWindow(stick->center()), true);
    // One pixel below the top edge, so still on the stick: for a stick from y 20 to 120 the drag
    // goes from 70 to 119.
    const Vector2 top{stick->center().x, stick->yMax() - 1};
    run.MouseMove(run.ToWindow(top));
    run.Step(60);
    // The drag ends a pixel short of the edge and ToWindow cuts coordinates to whole numbers, so
    // the axes are checked within bounds, not for exactly 1 and 0.
    EXPECT_GT(run.engine().input().Axis("Vertical"), 0.9);
    EXPECT_NEAR(run.engine().input().Axis("Horizontal"), 0, 0.05);
    EXPECT_GT(Vector3::Dot(player.position() - start, ahead), 1.0) << "the player walked forward";
    EXPECT_TRUE(run.Traced("press", "Canvas/TpsCanvas/MoveStick"));
    // Released where the drag ended; the stick must return to zero by itself.
    run.MouseButton(run.ToWindow(top), false);
    run.Step(2);
    const Vector3 stopped = player.position();
    run.Step(30);
    EXPECT_EQ(run.engine().input().Axis("Vertical"), 0);
    EXPECT_LT(Vector3::Distance(player.position(), stopped), 0.05);
}

TEST(SdlInputTest, APadsStickWalksThePlayerAndItsStartPausesTheMission) {
    WindowedRun run(StartAt("Gameplay", 1), test::WindowSession(), 320, 180);
    ASSERT_TRUE(run.ok()) << run.error;
    // A hidden window never has the focus; a pad is heard all the same.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Attached after the window opened, so the game has to notice the new pad while it runs. The
    // result is a device index, negative on failure.
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(ToTheWheel(run)) << run.stopped;
    // SDL finds a joystick by instance id only if it has been opened. The test never opens it, so
    // a handle here shows that the game did.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr) << "the pad was opened when it came";
    Transform& player = Player()->transform();
    const Vector3 start = player.position();
    // SDL counts a stick pushed up as negative, while the game's Vertical must come out as
    // positive. Dividing 32767 by 32767 or by 32768 gives a value within the 1e-3 allowed below.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forward
    run.Step(60);
    EXPECT_NEAR(run.engine().input().Axis("Vertical"), 1, 1e-3);
    EXPECT_GT(Vector3::Dot(player.position() - start, player.forward()), 1.0);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    // A virtual button is a state that SDL samples, not a queued event. The steps between press
    // and release let the press be seen; set back at once, it would be lost.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    run.Step(2);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
    run.Step(2);
    EXPECT_EQ(run.engine().input().Axis("Vertical"), 0);
    EXPECT_TRUE(run.Traced("click", "Canvas/TpsCanvas/PauseBtn"));
    // The loop keeps turning while the mission is paused; only the game's time stands still.
    EXPECT_EQ(run.engine().clock().timeScale(), 0);
    SDL_JoystickDetachVirtual(device);
}

TEST(SdlInputTest, EscapePausesWithTheGamesOwnButtonAndAgainResumes) {
    WindowedRun run(StartAt("Gameplay", 1), test::WindowSession(), 320, 180);
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(ToTheWheel(run)) << run.stopped;
    run.Key(SDLK_ESCAPE, true);
    run.Key(SDLK_ESCAPE, false);
    run.Step(2);
    EXPECT_TRUE(run.Traced("click", "Canvas/TpsCanvas/PauseBtn"));
    EXPECT_EQ(run.engine().clock().timeScale(), 0);
    // The trace already holds the first click, so the second tap is judged by the clock running
    // again.
    run.Key(SDLK_ESCAPE, true);
    run.Key(SDLK_ESCAPE, false);
    run.Step(2);
    EXPECT_EQ(run.engine().clock().timeScale(), 1);
}

TEST(SdlInputTest, KeysGoByTheNamesTheGameReads) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    // Letters are expected in upper case, the named keys in lower-case words.
    const Case cases[] = {{SDLK_w, "W"},
                          {SDLK_f, "F"},
                          {SDLK_5, "5"},
                          {SDLK_SPACE, "space"},
                          {SDLK_LSHIFT, "left shift"},
                          {SDLK_RSHIFT, "right shift"},
                          {SDLK_PAGEUP, "page up"},
                          {SDLK_PAGEDOWN, "page down"},
                          {SDLK_UP, "up"},
                          {SDLK_KP_5, ""}};
    for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyName(c.key), c.name);
    // Everything the game's components read (grep Input::Get… in src/) can be set.
    const InputNames names = SdlInput::Names();
    // Compares whole names with their case, so "jump" would not pass for "Jump".
    const auto has = [](const std::vector<std::string>& list, const char* n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse ScrollWheel"})
        EXPECT_TRUE(has(names.axes, axis)) << axis;
    for (const char* button : {"Fire1", "Jump"}) EXPECT_TRUE(has(names.buttons, button)) << button;
    for (const char* key :
         {"F", "G", "R", "E", "C", "page up", "page down", "left shift", "right shift", "space"})
        EXPECT_TRUE(has(names.keys, key)) << key;
}

TEST(SdlInputTest, ATapShorterThanAFrameStillShowsForOneFrame) {
    WindowedRun run(StartAt("MainMenu"));
    ASSERT_TRUE(run.ok()) << run.error;
    run.Step();
    // Press and release are both queued before the next turn, so the key is already up when the
    // game first looks.
    run.Key(SDLK_g, true);
    run.Key(SDLK_g, false);
    run.Step();
    EXPECT_TRUE(run.engine().input().KeyDown("G"));
    // The release is held back by one frame: the first turn reports the key going down, this one
    // reports it going up and no longer held.
    run.Step();
    EXPECT_FALSE(run.engine().input().Key("G"));
    EXPECT_TRUE(run.engine().input().KeyUp("G"));
}

}  // namespace
}  // namespace hl
