// The live lists of what there is to see: renderers, lights, cameras and canvases join as they go
// live and leave as they stop being live (deactivated, disabled, destroyed), copies join on their
// own, and a camera's view maps the world to its viewport.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

class RenderWorldTest : public EngineTest {
protected:
    template <class T>
    [[nodiscard]] bool Listed(const LiveList<T>& list, const T& item) const {
        const auto& items = list.items();
        return std::find(items.begin(), items.end(), &item) != items.end();
    }
    RenderWorld& world = RenderWorld::Of(engine);
};

TEST_F(RenderWorldTest, ComponentsAreListedExactlyWhileLive) {
    GameObject& parent = Create("Parent");
    GameObject& box = Create("Box", &parent);
    Renderer& renderer = box.AddComponent<Renderer>();
    Light& light = Create("Lamp").AddComponent<Light>();
    Camera& camera = Create("Cam").AddComponent<Camera>();
    Canvas& canvas = Create("Canvas").AddComponent<Canvas>();
    EXPECT_TRUE(Listed(world.renderers, renderer));
    EXPECT_TRUE(Listed(world.lights, light));
    EXPECT_TRUE(Listed(world.cameras, camera));
    EXPECT_TRUE(Listed(world.canvases, canvas));

    parent.SetActive(false);  // an ancestor
    EXPECT_FALSE(Listed(world.renderers, renderer));
    parent.SetActive(true);
    EXPECT_TRUE(Listed(world.renderers, renderer));
    renderer.SetEnabled(false);
    EXPECT_FALSE(Listed(world.renderers, renderer));
    renderer.SetEnabled(true);
    renderer.SetEnabled(true);  // twice live is listed once
    EXPECT_EQ(std::count(world.renderers.items().begin(), world.renderers.items().end(), &renderer),
              1);

    Destroy(&light.gameObject());
    Frames(1);
    EXPECT_TRUE(world.lights.items().empty());
}

TEST_F(RenderWorldTest, LeavingKeepsTheOthersListedAndCopiesJoinOnTheirOwn) {
    std::vector<Renderer*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(&Create("R" + std::to_string(i)).AddComponent<Renderer>());
    made[1]->gameObject().SetActive(false);  // from the middle: the last one moves into its place
    made[4]->gameObject().SetActive(false);
    made[1]->gameObject().SetActive(true);
    GameObject& copy = Instantiate(made[0]->gameObject());
    Renderer* copied = copy.GetComponent<Renderer>();
    ASSERT_NE(copied, nullptr);
    const auto& items = world.renderers.items();
    EXPECT_EQ(items.size(), 5u);
    for (int i : {0, 1, 2, 3}) EXPECT_TRUE(Listed(world.renderers, *made[i])) << i;
    EXPECT_TRUE(Listed(world.renderers, *copied));
    made[0]->gameObject().SetActive(false);  // the original leaving does not take the copy along
    EXPECT_TRUE(Listed(world.renderers, *copied));
}

TEST_F(RenderWorldTest, ACameraViewMapsTheWorldIntoItsViewport) {
    Camera& camera = Create("Cam").AddComponent<Camera>();
    camera.transform().SetPosition({0, 1, -10});
    camera.SetRect({0.5, 0, 0.5, 1});  // the right half of a 200×100 screen
    const CameraView view = CameraView::Of(camera, 200, 100);
    EXPECT_DOUBLE_EQ(view.pixelRect.x, 100);
    EXPECT_DOUBLE_EQ(view.pixelRect.width, 100);
    const Vector3 ahead = view.WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(ahead.x, 150, 1e-9);
    EXPECT_NEAR(ahead.y, 50, 1e-9);
    EXPECT_NEAR(ahead.z, 10, 1e-9);
    // +x is right and +y up on the screen; behind the camera is a negative distance.
    EXPECT_GT(view.WorldToScreenPoint({1, 1, 0}).x, 150);
    EXPECT_GT(view.WorldToScreenPoint({0, 2, 0}).y, 50);
    EXPECT_LT(view.WorldToScreenPoint({0, 1, -20}).z, 0);
    // At the edge of a 60° field of view a point lies on the viewport's top.
    const double h = 10 * std::tan(30.0 * 3.14159265358979 / 180);
    EXPECT_NEAR(view.WorldToScreenPoint({0, 1 + h, 0}).y, 100, 1e-6);
    camera.transform().SetEulerAngles({0, 90, 0});  // now looking along +x
    EXPECT_NEAR(CameraView::Of(camera, 200, 100).WorldToScreenPoint({10, 1, -10}).x, 150, 1e-6);
}

}  // namespace
}  // namespace hl
