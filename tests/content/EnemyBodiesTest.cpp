// Every enemy of the gameplay scene, placed in a chapter or a template a wave copies, has a body
// that volumes looking for enemies (the player's auto-aim sphere) see: a trigger capsule standing
// on its feet and covering its drawn figure, head to toe and no wider than the figure reaches. A
// trigger, so it stops no car or character, and the follow camera looks past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Renderer.h"
#include "support/SceneFixtures.h"

namespace hl {
namespace {

constexpr double kSlack = 0.05;  // metres the capsule may fall short of the figure's head or feet

// The figure's drawn extent in the copy's own space (the copy stands at the origin unturned).
struct Extent {
    Vector3 lo{1e9, 1e9, 1e9};
    Vector3 hi{-1e9, -1e9, -1e9};
};

void Grow(const GameObject& object, Extent& e) {
    for (const Renderer* r : object.GetComponents<Renderer>()) {
        if (r->shape == Shape::none) continue;
        const Matrix4x4 m = object.transform().localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local{r->center.x + r->size.x * ((corner & 1) ? 0.5 : -0.5),
                                r->center.y + r->size.y * ((corner & 2) ? 0.5 : -0.5),
                                r->center.z + r->size.z * ((corner & 4) ? 0.5 : -0.5)};
            const Vector3 w = m.MultiplyPoint3x4(local);
            e.lo = {std::min(e.lo.x, w.x), std::min(e.lo.y, w.y), std::min(e.lo.z, w.z)};
            e.hi = {std::max(e.hi.x, w.x), std::max(e.hi.y, w.y), std::max(e.hi.z, w.z)};
        }
    }
    for (const auto& child : object.children()) Grow(*child, e);
}

void Enemies(const GameObject& object, std::vector<const GameObject*>& out) {
    if (object.CompareTag("Enemy")) out.push_back(&object);
    for (const auto& child : object.children()) Enemies(*child, out);
}

TEST(EnemyBodies, EveryEnemyHasATriggerCapsuleCoveringItsFigure) {
    Engine engine;
    engine.SetSceneSource(
        ContentScenes(test::TestDataDir().parent_path().parent_path() / "content"));
    engine.LoadScene("Gameplay");
    Scene& scene = engine.activeScene();
    std::vector<const GameObject*> enemies;
    for (const auto& root : scene.rootObjects()) Enemies(*root, enemies);
    for (const auto& original : scene.templates()) Enemies(*original, enemies);
    ASSERT_GT(enemies.size(), 4u);

    for (const GameObject* enemy : enemies) {
        SCOPED_TRACE(enemy->path());
        // A live copy at the origin, so its figure is made and measured where it stands.
        GameObject& copy = Instantiate(*enemy, Vector3::zero, Quaternion::identity);
        copy.SetActive(true);
        const auto* capsule = copy.GetComponent<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->isTrigger);
        EXPECT_EQ(capsule->direction, CapsuleCollider::kYAxis);
        Extent figure;
        Grow(copy, figure);
        ASSERT_LT(figure.lo.y, figure.hi.y) << "no figure drawn";
        const double bottom = capsule->center.y - capsule->height / 2;
        const double top = capsule->center.y + capsule->height / 2;
        EXPECT_LE(bottom, figure.lo.y + kSlack);
        EXPECT_GE(top, figure.hi.y - kSlack);
        EXPECT_GE(capsule->radius, 0.25) << "as wide as a body";
        const double reach = std::max({-figure.lo.x, figure.hi.x, -figure.lo.z, figure.hi.z});
        EXPECT_LE(capsule->radius, reach) << "no wider than the figure reaches";
        Destroy(&copy);
    }
}

}  // namespace
}  // namespace hl
