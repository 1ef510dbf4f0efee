// The gameplay and highway screens as their scene files lay them out: on landscape phones and on a
// desktop window, every button, hold button and touch stick of a screen lies on the screen, clear
// of the others, and takes a pointer at its centre while its screen shows; the pause, complete,
// fail and loading screens lie over every HUD layer and take the pointers meant for it; a pause
// button is live and on top on foot, driving and riding; and a look that only decorates never takes
// a pointer at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/input/PointerInput.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchStick.h"
#include "platform/ui/UiLayout.h"
#include "support/SceneFixtures.h"
#include "vehicles/GameControl.h"

namespace hl {
namespace {

struct ScreenSize {
    double width;
    double height;
};
// A landscape phone, a desktop window, and a tall phone's 20:9.
constexpr ScreenSize kSizes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}};

// One screen of a scene: the Canvas children (and deeper objects) that show, everything else of
// the Canvas hidden as it is, and the objects it hides of those; `covers` names the screens that
// show behind it, whose buttons it must cover.
struct Screen {
    std::string name;
    std::vector<std::string> shows;
    std::vector<std::string> covers = {};
    std::vector<std::string> hides = {};
};

class HudLayout : public ::testing::Test {
protected:
    void Load(const std::string& scene) {
        engine.SetSceneSource(
            ContentScenes(test::TestDataDir().parent_path().parent_path() / "content"));
        engine.LoadScene(scene);
        canvas = engine.activeScene().Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        Remember(*canvas);
    }
    void Remember(GameObject& object) {
        for (const auto& child : object.children()) {
            asLoaded.emplace_back(child.get(), child->activeSelf());
            Remember(*child);
        }
    }

    GameObject& At(const std::string& path) {
        GameObject* o = engine.activeScene().Find("Canvas/" + path);
        if (!o) throw std::runtime_error("no Canvas/" + path);
        return *o;
    }

    void Show(const std::vector<std::string>& paths, const std::vector<std::string>& hides = {}) {
        for (const auto& [object, active] : asLoaded) object->SetActive(active);
        for (const auto& child : canvas->children()) child->SetActive(false);
        for (const std::string& path : paths) At(path).SetActive(true);
        for (const std::string& path : hides) At(path).SetActive(false);
    }

    // The live buttons and hold buttons under an object.
    static void Buttons(GameObject& root, std::vector<GameObject*>& out) {
        if (!root.activeInHierarchy()) return;
        const Button* b = root.GetComponent<Button>();
        const HoldButton* h = root.GetComponent<HoldButton>();
        const TouchStick* t = root.GetComponent<TouchStick>();
        if ((b && b->IsClickable()) || (h && h->IsPressable()) || (t && t->IsPressable()))
            out.push_back(&root);
        for (const auto& child : root.children()) Buttons(*child, out);
    }
    std::vector<GameObject*> ButtonsOf(const std::vector<std::string>& paths) {
        std::vector<GameObject*> out;
        for (const std::string& path : paths) Buttons(At(path), out);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    const UiElement& Element(const GameObject& object) const {
        for (const UiElement& e : elements)
            if (e.object == &object) return e;
        throw std::runtime_error("not laid out: " + object.path());
    }
    [[nodiscard]] static Vector2 Centre(const Rect& r) {
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    [[nodiscard]] static bool Inside(const GameObject& object, const GameObject& root) {
        for (const GameObject* o = &object; o; o = o->parent())
            if (o == &root) return true;
        return false;
    }

    // Every button of the screen on screen, apart from the others and hit at its centre; every
    // button of a covered screen hit on something of this one instead.
    void Check(const Screen& screen, const std::vector<Screen>& all) {
        SCOPED_TRACE(screen.name);
        std::vector<std::string> shows = screen.shows;
        for (const std::string& name : screen.covers)
            for (const Screen& s : all)
                if (s.name == name) shows.insert(shows.begin(), s.shows.begin(), s.shows.end());
        Show(shows, screen.hides);
        const std::vector<GameObject*> mine = ButtonsOf(screen.shows);
        ASSERT_FALSE(mine.empty());
        for (const ScreenSize size : kSizes) {
            SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
            UiLayout::Lay(RenderWorld::Of(engine), size.width, size.height, elements);
            for (std::size_t i = 0; i < mine.size(); ++i) {
                const GameObject& button = *mine[i];
                const Rect r = Element(button).rect;
                EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= size.width &&
                            r.yMax() <= size.height && r.width > 0 && r.height > 0)
                    << button.path() << " lies at " << r.x << ", " << r.y << " size " << r.width
                    << " x " << r.height;
                // A thumb finds it: at least 40 pixels a side on the phone-sized screen.
                if (size.width == 1280) {
                    EXPECT_GE(std::min(r.width, r.height), 40) << button.path();
                }
                const UiElement* hit = UiLayout::HitTest(elements, Centre(r));
                EXPECT_EQ(hit ? hit->object->path() : "the world", button.path());
                for (std::size_t j = i + 1; j < mine.size(); ++j) {
                    const Rect o = Element(*mine[j]).rect;
                    const bool apart = r.xMax() <= o.xMin() || o.xMax() <= r.xMin() ||
                                       r.yMax() <= o.yMin() || o.yMax() <= r.yMin();
                    EXPECT_TRUE(apart) << button.path() << " overlaps " << mine[j]->path();
                }
            }
            for (const std::string& name : screen.covers) {
                for (const Screen& s : all) {
                    if (s.name != name) continue;
                    for (GameObject* behind : ButtonsOf(s.shows)) {
                        const UiElement* hit =
                            UiLayout::HitTest(elements, Centre(Element(*behind).rect));
                        const bool covered =
                            hit && std::any_of(screen.shows.begin(), screen.shows.end(),
                                               [&](const std::string& p) {
                                                   return Inside(*hit->object, At(p));
                                               });
                        EXPECT_TRUE(covered) << behind->path() << " still takes the pointer"
                                             << (hit ? " as " + hit->object->path() : "");
                    }
                }
            }
        }
    }

    Engine engine;
    GameObject* canvas = nullptr;
    std::vector<std::pair<GameObject*, bool>> asLoaded;
    std::vector<UiElement> elements;
};

const std::vector<Screen> kGameplayScreens = {
    {"on foot, a call ringing",
     {"TpsCanvas", "TpsCanvas/InstructionPanel", "TpsCanvas/ReceiveCallBtn", "ObjectivePanel",
      "RankPanel"}},
    {"on foot, hit, the pointers teaching",
     {"TpsCanvas", "TpsCanvas/HitFlash", "FirePointer", "SwipePointer", "KillEffectImg"}},
    {"in a call", {"ChatPanel", "CutCallBtn"}},
    {"a call while driving", {"ChatPanel", "CutCallBtn", "CarCanvas"}},
    {"a cutscene line",
     {"FadeImage", "ChatPanel", "SkipBtn", "PolaroidCanvas", "PolaroidCanvas/C6_SullyPhoto",
      "PolaroidCanvas/C6_AndersonPhoto"}},
    {"driving", {"CarCanvas"}},
    {"riding", {"BikeCanvas"}},
    {"driving, a call ringing", {"CarCanvas", "CarCanvas/ReceiveCallBtn"}},
    {"riding, a call ringing", {"BikeCanvas", "BikeCanvas/ReceiveCallBtn"}},
    {"a call while riding", {"ChatPanel", "CutCallBtn", "BikeCanvas"}},
    {"paused", {"PausePanel"}, {"on foot, a call ringing"}},
    {"paused, the other vibration button",
     {"PausePanel", "PausePanel/VibrationOnBtn"},
     {"on foot, a call ringing"},
     {"PausePanel/VibrationOffBtn"}},
    // A vehicle layer comes after the stopping screens in the tree; they still lie over it.
    {"paused while driving", {"PausePanel"}, {"driving, a call ringing", "a call while driving"}},
    {"paused while riding", {"PausePanel"}, {"riding, a call ringing", "a call while riding"}},
    {"mission complete",
     {"MissionCompletePanel", "MissionCompletePanel/TapToContinueBtn"},
     {"on foot, a call ringing", "in a call"}},
    {"mission complete while driving",
     {"MissionCompletePanel", "MissionCompletePanel/TapToContinueBtn"},
     {"driving, a call ringing", "a call while driving"}},
    {"mission failed", {"MissionFailPanel"}, {"on foot, a call ringing", "in a call"}},
    {"mission failed while riding",
     {"MissionFailPanel"},
     {"riding, a call ringing", "a call while riding"}},
};

TEST_F(HudLayout, EveryGameplayScreenHasItsButtonsOnScreenApartAndOnTop) {
    Load("Gameplay");
    // The two vibration buttons take turns in one place; the file shows the second.
    ASSERT_FALSE(At("PausePanel/VibrationOnBtn").activeSelf());
    ASSERT_TRUE(At("PausePanel/VibrationOffBtn").activeSelf());
    for (const Screen& screen : kGameplayScreens) Check(screen, kGameplayScreens);
}

// Escape and a thumb find the pause in every control mode, a call on screen or not: exactly one
// live button bound to the mission's pause, hit at its centre and drawn over everything it lies
// under (the dialogue's letterbox bars included).
TEST_F(HudLayout, APauseButtonIsLiveAndOnTopInEveryControlMode) {
    Load("Gameplay");
    const GameObject* manager = engine.activeScene().Find("Managers/GameManager");
    ASSERT_NE(manager, nullptr);
    const std::vector<std::pair<const char*, std::vector<std::string>>> modes = {
        {"on foot", {"TpsCanvas"}},
        {"driving", {"CarCanvas"}},
        {"driving, in a call", {"CarCanvas", "ChatPanel", "CutCallBtn"}},
        {"riding", {"BikeCanvas"}},
        {"riding, in a call", {"BikeCanvas", "ChatPanel", "CutCallBtn"}},
    };
    for (const auto& [mode, shows] : modes) {
        SCOPED_TRACE(mode);
        Show(shows);
        std::vector<GameObject*> pauses;
        for (GameObject* b : ButtonsOf(shows)) {
            const Button* button = b->GetComponent<Button>();
            if (!button) continue;  // a hold button
            for (const MethodBinding& binding : button->onClick)
                if (binding.method == "OnPauseBtnClick" && binding.target &&
                    &binding.target->gameObject() == manager)
                    pauses.push_back(b);
        }
        ASSERT_EQ(pauses.size(), 1u);
        const GameObject& pause = *pauses.front();
        for (const ScreenSize size : kSizes) {
            SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
            UiLayout::Lay(RenderWorld::Of(engine), size.width, size.height, elements);
            const UiElement& mine = Element(pause);
            const UiElement* hit = UiLayout::HitTest(elements, Centre(mine.rect));
            EXPECT_EQ(hit ? hit->object->path() : "the world", pause.path());
            for (const UiElement& e : elements) {
                if (&e <= &mine || Inside(*e.object, pause)) continue;
                const bool drawn =
                    e.object->GetComponent<Image>() || e.object->GetComponent<Text>();
                const bool apart =
                    e.rect.xMax() <= mine.rect.xMin() || mine.rect.xMax() <= e.rect.xMin() ||
                    e.rect.yMax() <= mine.rect.yMin() || mine.rect.yMax() <= e.rect.yMin();
                EXPECT_TRUE(!drawn || apart) << e.object->path() << " draws over the pause button";
            }
        }
    }
}

// While a scene loads, nothing of the screens it leaves shows through or takes a press.
TEST_F(HudLayout, TheLoadingScreenLiesOverEveryLayerAndPanel) {
    Load("Gameplay");
    const std::vector<std::string> everything = {"TpsCanvas",
                                                 "TpsCanvas/ReceiveCallBtn",
                                                 "CarCanvas",
                                                 "BikeCanvas",
                                                 "ChatPanel",
                                                 "CutCallBtn",
                                                 "SkipBtn",
                                                 "PausePanel",
                                                 "MissionCompletePanel",
                                                 "MissionCompletePanel/TapToContinueBtn",
                                                 "MissionFailPanel"};
    std::vector<std::string> shows = everything;
    shows.push_back("LoadingScreen");
    Show(shows);
    const std::vector<GameObject*> behind = ButtonsOf(everything);
    ASSERT_GT(behind.size(), 20u);
    for (const ScreenSize size : kSizes) {
        UiLayout::Lay(RenderWorld::Of(engine), size.width, size.height, elements);
        const UiElement& loading = Element(At("LoadingScreen"));
        for (GameObject* button : behind) {
            const UiElement* hit = UiLayout::HitTest(elements, Centre(Element(*button).rect));
            EXPECT_TRUE(hit && Inside(*hit->object, At("LoadingScreen")))
                << button->path() << " takes the pointer"
                << (hit ? " as " + hit->object->path() : "");
            EXPECT_LT(&Element(*button), &loading) << button->path() << " draws over the loading";
        }
    }
}

TEST_F(HudLayout, TheHighwayScreensHaveTheirButtonsOnScreenApartAndOnTop) {
    Load("Highway");
    const std::vector<Screen> screens = {
        {"driving", {"Hud", "CarCanvas"}},
        {"complete",
         {"MissionCompletePanel", "MissionCompletePanel/TapToContinueBtn"},
         {"driving"}},
        {"wrecked", {"ResultsPanel"}, {"driving"}},
    };
    for (const Screen& screen : screens) Check(screen, screens);
}

// Fades, flashes, banners, the dialogue box and the polaroids lie over the whole screen or over
// buttons at times; none of them may swallow a press.
TEST_F(HudLayout, DecorationsLetPointersThrough) {
    Load("Gameplay");
    for (const char* path :
         {"FadeImage", "ChatPanel", "ChatPanel/Portrait", "TpsCanvas/HitFlash",
          "TpsCanvas/HealthBar", "TpsCanvas/InstructionPanel", "KillEffectImg", "PolaroidCanvas",
          "PolaroidCanvas/C6_SullyPhoto", "ObjectivePanel", "RankPanel", "HackPanel", "FirePointer",
          "SwipePointer", "CutCallBtn/CallerBadge", "TpsCanvas/ReceiveCallBtn/Ringing"}) {
        const Image* image = At(path).GetComponent<Image>();
        ASSERT_NE(image, nullptr) << path;
        EXPECT_FALSE(image->raycastTarget) << path;
    }
    // And a screen that means to stop the game does take them.
    for (const char* path :
         {"PausePanel", "MissionCompletePanel", "MissionFailPanel", "LoadingScreen"})
        EXPECT_TRUE(At(path).GetComponent<Image>()->raycastTarget) << path;
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

// The touch mode's way out of a vehicle: a tap on the car's or the motorbike's Get out button
// asks the vehicle manager to leave (the seated player then gets out, as F does with the keys).
TEST_F(HudLayout, TheVehicleLayersGetOutButtonAsksToLeave) {
    Load("Gameplay");
    for (const char* layer : {"CarCanvas", "BikeCanvas"}) {
        SCOPED_TRACE(layer);
        GameControl* control = GameControl::manager.get();
        ASSERT_NE(control, nullptr);
        control->controlMode = ControlMode::touch;
        control->driving = true;
        control->drivingTimer = 0;
        Show({layer});
        PointerInput pointer(engine);
        pointer.SetScreenSize(1280, 720);
        UiLayout::Lay(RenderWorld::Of(engine), 1280, 720, elements);
        const Vector2 at = Centre(Element(At(std::string(layer) + "/GetOutBtn")).rect);
        pointer.Down(1, at);
        pointer.Up(1, at);
        EXPECT_FALSE(control->driving);
        EXPECT_TRUE(GameControl::changeControlsToPlayer);
        GameControl::changeControlsToPlayer = false;
    }
}

}  // namespace
}  // namespace hl
