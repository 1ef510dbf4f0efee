// The chapters' own UI as the gameplay scene file gives it: every image, text and button under
// "Chapters" sits on a canvas, so it can be seen at all; each action button (hack, plant, open,
// unlock) is a world-space canvas where its work is done that a thumb hits from a few metres off
// on a landscape phone, from the front or from the side; and a cutscene trigger's two fades each
// show only through the camera whose picture they fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneFile.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "story/CutSceneTrigger.h"
#include "support/SceneFixtures.h"

namespace hl {
namespace {

// Loads the real gameplay scene and checks the UI objects under "Chapters" as the content sets
// them up. The fixture is built anew for each test, so objects switched on or cameras added in one
// do not reach another. Collect gathers the objects to check and CanvasOf finds the canvas that
// governs each. The button test then shows each button, lays out the UI and projects it through a
// camera of its own, while the fade test follows the references held by the cutscene triggers.
class ChapterButtons : public ::testing::Test {
protected:
    // The source must be set before the scene is loaded from it. The content directory stands
    // beside the test data's parent: from a/tests/data the path becomes a/content. The tests
    // assert that "Chapters" was found before they use it.
    ChapterButtons() {
        engine.SetSceneSource(
            ContentScenes(test::TestDataDir().parent_path().parent_path() / "content"));
        engine.LoadScene("Gameplay");
        chapters = engine.activeScene().Find("Chapters");
    }

    // Walks depth first without asking whether an object is active, so hidden UI is checked too.
    // An object enters ui once however many of the three components it has, and a button enters
    // both lists.
    static void Collect(GameObject& object, std::vector<GameObject*>& ui,
                        std::vector<GameObject*>& buttons) {
        if (object.GetComponent<Image>() || object.GetComponent<Text>() ||
            object.GetComponent<Button>())
            ui.push_back(&object);
        if (object.GetComponent<Button>()) buttons.push_back(&object);
        for (const auto& child : object.children()) Collect(*child, ui, buttons);
    }
    // The search starts at the object itself and goes up, so the nearest canvas wins; null means
    // there is none up to the root.
    static const Canvas* CanvasOf(const GameObject& object) {
        for (const GameObject* o = &object; o; o = o->parent())
            if (const Canvas* c = o->GetComponent<Canvas>()) return c;
        return nullptr;
    }
    // The chain is gathered from the object up and switched on from the root down, so each
    // object's parents are already active when its turn comes. Nothing is switched off again:
    // buttons shown earlier in a test stay shown.
    static void ShowWithAncestors(GameObject& object) {
        std::vector<GameObject*> chain;
        for (GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SetActive(true);
    }

    Engine engine;
    // Points into the engine's loaded scene and does not own the object.
    GameObject* chapters = nullptr;
};

TEST_F(ChapterButtons, EveryImageTextAndButtonOfTheChaptersSitsOnACanvas) {
    ASSERT_NE(chapters, nullptr);
    std::vector<GameObject*> ui, buttons;
    Collect(*chapters, ui, buttons);
    // Guards the loop below, which would pass without checking a thing if the walk found nothing.
    ASSERT_GT(ui.size(), 20u);
    for (const GameObject* o : ui)
        EXPECT_NE(CanvasOf(*o), nullptr) << o->path() << " is never drawn";
}

TEST_F(ChapterButtons, EachActionButtonIsHitInTheWorldFromTheFrontAndFromTheSide) {
    ASSERT_NE(chapters, nullptr);
    std::vector<GameObject*> ui, buttons;
    Collect(*chapters, ui, buttons);
    ASSERT_GE(buttons.size(), 7u) << "hack, three plants, open, two unlocks";
    // One camera serves for all the buttons and is moved for each look.
    GameObject& eye = engine.activeScene().CreateObject("TestEye");
    Camera& camera = eye.AddComponent<Camera>();
    std::vector<UiElement> elements;
    for (GameObject* button : buttons) {
        SCOPED_TRACE(button->path());
        const Canvas* canvas = CanvasOf(*button);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode, RenderMode::worldSpace);
        ShowWithAncestors(*button);
        ASSERT_TRUE(button->GetComponent<Button>()->IsClickable());
        // The button's own world position, which is also the point the camera looks at.
        const Vector3 at = button->transform().position();
        // Above the floor and under a ceiling, where the player looks.
        EXPECT_GT(at.y, 0.8);
        EXPECT_LT(at.y, 2.6);
        // Offsets from the button: two views about 5.04 units away, at right angles to each other,
        // and one between them at about 4.28, each from 0.6 above. A button at (10, 1.2, 20) is
        // first seen from (10, 1.8, 15).
        for (const Vector3 from : {Vector3{0, 0.6, -5}, Vector3{5, 0.6, 0}, Vector3{-3, 0.6, -3}}) {
            eye.transform().SetPosition(at + from);
            // Turned only after it was moved, as the direction depends on where the eye stands;
            // the view is then taken from the finished pose.
            eye.transform().LookAt(at);
            const CameraView view = CameraView::Of(camera, 1280, 720);
            UiLayout::Lay(RenderWorld::Of(engine), 1280, 720, elements);
            // Points into elements, so it is looked up again after each layout.
            const UiElement* mine = nullptr;
            for (const UiElement& e : elements)
                if (e.object == button) mine = &e;
            ASSERT_NE(mine, nullptr);
            const Rect r = UiLayout::ProjectWorldElement(*mine, view);
            // The least size for a thumb, in pixels of the 1280 by 720 picture: 40 is an
            // eighteenth of its height, and the 80 below a sixteenth of its width.
            EXPECT_GE(r.height, 40) << "from " << from.x << ", " << from.z;
            EXPECT_GE(r.width, 80) << "from " << from.x << ", " << from.z;
            // Size is not enough: the topmost hit at the projected centre must be this very
            // button, not something laid over it. The view is passed along because the elements
            // lie in the world.
            const UiElement* hit =
                UiLayout::HitTest(elements, {r.x + r.width / 2, r.y + r.height / 2}, &view);
            EXPECT_EQ(hit ? hit->object : nullptr, button);
        }
    }
}

TEST_F(ChapterButtons, ACutsceneTriggersFadesShowOnlyThroughTheCameraTheyFade) {
    ASSERT_NE(chapters, nullptr);
    std::vector<CutSceneTrigger*> triggers;
    // A lambda cannot name itself, so it is handed itself as an argument. The written void return
    // type is needed, since it could not be deduced while the body calls itself.
    const auto visit = [&](const auto& self, GameObject& o) -> void {
        if (CutSceneTrigger* t = o.GetComponent<CutSceneTrigger>()) triggers.push_back(t);
        for (const auto& child : o.children()) self(self, *child);
    };
    visit(visit, *chapters);
    ASSERT_GE(triggers.size(), 2u);
    for (CutSceneTrigger* trigger : triggers) {
        SCOPED_TRACE(trigger->gameObject().path());
        ASSERT_NE(trigger->playerCamImageToFade.get(), nullptr);
        ASSERT_NE(trigger->cutSceneCamImageToFade.get(), nullptr);
        // The canvas above each image decides which camera draws it, so the fades are checked
        // through their canvases.
        const Canvas* darkens = CanvasOf(trigger->playerCamImageToFade->gameObject());
        const Canvas* brightens = CanvasOf(trigger->cutSceneCamImageToFade->gameObject());
        ASSERT_NE(darkens, nullptr);
        ASSERT_NE(brightens, nullptr);
        ASSERT_NE(darkens->worldCamera.get(), nullptr);
        EXPECT_EQ(&darkens->worldCamera->gameObject(), trigger->playerCam.get());
        ASSERT_NE(brightens->worldCamera.get(), nullptr);
        // The camera may sit at any depth of the cutscene's objects, or be on the top one itself,
        // so the walk goes from the camera's object up to the root.
        bool inCutscene = false;
        for (const GameObject* o = &brightens->worldCamera->gameObject(); o; o = o->parent())
            inCutscene = inCutscene || o == trigger->cutSceneAsset.get();
        EXPECT_TRUE(inCutscene) << "the cutscene fade belongs to "
                                << brightens->worldCamera->gameObject().path();
        // Neither fade may take pointer hits, or it could catch a press meant for a button under
        // it.
        EXPECT_FALSE(trigger->playerCamImageToFade->raycastTarget);
        EXPECT_FALSE(trigger->cutSceneCamImageToFade->raycastTarget);
    }
}

}  // namespace
}  // namespace hl
